#include "testutil.h"

#include <QCoreApplication>
#include <QDir>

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
