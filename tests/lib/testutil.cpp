/*
 * Gives tests a private home folder, direct access to the settings table, the source and build
 * roots, and a running simulator. The settings helpers use the default database connection, so a
 * test has to open that first. DataHome puts its environment variables back when destroyed,
 * whereas those set by startSimulator() stay set after it returns.
 */
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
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
    // If XDG_DATA_HOME was unset, it comes back as empty, which Qt treats the same way.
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

int startSimulator(QProcess &simulator, const QString &work, const QStringList &extra)
{
    // The appearance of this file ends the wait below, so `work` must not hold one from an earlier
    // run.
    const QString ports = work + "/ports.json";
    simulator.setProgram("/usr/bin/python3");
    simulator.setArguments(QStringList{sourceDir() + "/tests/sim/lumora_sim.py", "--ports-file", ports, "--ca-out",
                                       work + "/ca.pem"} +
                           extra);
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start();
    if (!simulator.waitForStarted())
        return 0;
    QElapsedTimer waited;
    waited.start();
    // Looks every 20 ms and keeps events running meanwhile. After 20 s the loop ends without the
    // file, and the failed open() gives the result 0.
    while (!QFile::exists(ports) && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QFile file(ports);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QJsonObject line = QJsonDocument::fromJson(file.readAll()).object();
    // A missing key or a value that is not a number reads as 0, so an unusable ports file is
    // caught by the check that follows.
    const int control = line["control"].toInt();
    const int proxy = line["proxy"].toInt();
    if (control <= 0 || proxy <= 0)
        return 0;
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(proxy);
    qputenv("http_proxy", proxyUrl);
    qputenv("https_proxy", proxyUrl);
    // An inherited exception list could lead some hosts past the simulator.
    qputenv("no_proxy", "");
    qputenv("LUMORA_CA_FILE", QFile::encodeName(work + "/ca.pem"));
    qputenv("LUMORA_API_HOST", "api.lumora.example");
    qputenv("LUMORA_WEB_HOST", "www.lumora.example");
    qputenv("LUMORA_EDITION", "0123456789abcdef01234567");
    return control;
}

} // namespace testutil
