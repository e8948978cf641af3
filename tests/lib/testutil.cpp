#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QVariant>

namespace testutil {

DataHome::DataHome() : m_oldXdg(qgetenv("XDG_DATA_HOME")), m_oldHome(qgetenv("HOME"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/share"));
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

DataHome::~DataHome()
{
    qputenv("XDG_DATA_HOME", m_oldXdg);
    qputenv("HOME", m_oldHome);
}

QString DataHome::appData() const
{
    return m_dir.path() + "/share/" + QCoreApplication::applicationName();
}

QByteArray stored(const QString &key)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT val FROM configs WHERE key=?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return "<none>";
    return query.value(0).toByteArray();
}

bool storeConfig(const QString &key, const QByteArray &val)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(val);
    return query.exec();
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("LUMORA_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(LUMORA_SOURCE_DIR_DEFAULT) : env;
}

QString binaryDir()
{
    const QString env = qEnvironmentVariable("LUMORA_BINARY_DIR");
    return env.isEmpty() ? QStringLiteral(LUMORA_BINARY_DIR_DEFAULT) : env;
}

} // namespace testutil
