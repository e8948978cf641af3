#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Helpers shared by the Qt Test executables.
class QProcess;

namespace testutil {

// Points XDG_DATA_HOME and HOME at a fresh temporary folder for the life of the object,
// so that the application-data folder of the code under test is private to the test.
class DataHome
{
public:
    DataHome();
    ~DataHome();
    QString path() const { return m_dir.path(); }
    // The application-data folder inside it (…/Lumora).
    QString appData() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldXdg;
    QByteArray m_oldHome;
};

// The stored value of a settings key in the default database, "<none>" without a row.
QByteArray stored(const QString &key);
// Writes a settings row directly, as an earlier run would have left it.
bool storeConfig(const QString &key, const QByteArray &val);

// Roots of the source and build trees (set by CTest; fall back to the configured paths).
QString sourceDir();
QString binaryDir();

// Starts the course-service simulator (tests/sim/lumora_sim.py) in `simulator`, its ports file
// and certificate authority in `work`, with `extra` arguments, and points the proxy variables,
// LUMORA_CA_FILE and the edition's hosts and identifier at it. Returns its control port; 0 when
// it did not start within 20 s.
int startSimulator(QProcess &simulator, const QString &work, const QStringList &extra = {});

} // namespace testutil
