/*
 * Appends Qt log messages to the file named by LUMORA_LOG, then passes each one on to the handler
 * installed before, if there was one. Install sets up the file, the filter rule and the handler;
 * when the variable is empty or the file cannot be opened, Qt's logging stays as it was.
 */
#include "log.h"

#include "tsan.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

Q_LOGGING_CATEGORY(lcApp, "lumora.app")
Q_LOGGING_CATEGORY(lcDb, "lumora.db")

namespace Log {

namespace {

QFile *logFile = nullptr;
QMutex logLock;
QtMessageHandler previous = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool ours = context.category && qstrncmp(context.category, "lumora.", 7) == 0;
    // Debug messages are written only for "lumora." categories, other types for any category.
    if (logFile && (ours || type != QtDebugMsg)) {
        const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' +
                                levelName(type) + ' ' + (context.category ? context.category : "default") +
                                ": " + message.toUtf8() + '\n';
        // The line is already built, so the lock covers only the write and flush.
        Locker lock(&logLock);
        logFile->write(line);
        logFile->flush();
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

void Install()
{
    const QString path = qEnvironmentVariable("LUMORA_LOG");
    if (path.isEmpty() || logFile)
        return;
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        delete file;
        return;
    }
    // Set before the handler is installed, because the handler tests it.
    logFile = file;
    QLoggingCategory::setFilterRules(QStringLiteral("lumora.*.info=true"));
    previous = qInstallMessageHandler(handler);
}

} // namespace Log
