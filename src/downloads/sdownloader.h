#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;
class SDownloads;

// The download list's worker: fetches one queued media file at a time, resuming a partly
// present file from its length and appending what arrives. A thread object on its own
// thread for the application's lifetime.
//
// busy and running are shared with the list on the interface thread: the list sets both
// in Start and clears running to ask for a stop; busy is cleared here when the file's
// handling has ended. Reports go back to SDownloads::Update as queued calls. Every other
// member belongs to the worker thread.
class SDownloader : public QObject
{
    Q_OBJECT

public:
    explicit SDownloader(SDownloads *list);

    // Interface thread: sets busy and running and queues the take-up of the file.
    // base: the URL base of FetchMath::DownloadBase; size: the complete file in bytes.
    // ticket: the list's number for this hand-out; reports carry it back.
    void Start(const QString &base, const QString &filePath, qint64 size, int ticket);
    // Interface thread: clears running and queues Stop.
    void RequestStop();
    // Worker thread: aborts the current transfer, if any.
    void Stop(bool);
    // Worker thread: one request.
    void Download(int format, int host, int attempt);

    std::atomic<bool> busy{false};
    std::atomic<bool> running{false};

private:
    void Init();
    void TakeUp(const QString &base, const QString &filePath, qint64 size, int ticket);
    void Block(QNetworkReply *reply);
    void Finished(QNetworkReply *reply, int format, int host, int attempt);
    void Report(double progress, int kind, int code);
    void End(int kind);

    SDownloads *list;
    QNetworkAccessManager *network = nullptr;
    QNetworkReply *reply = nullptr;
    QFile file;
    QByteArray chunk;     // reused for every read of the reply
    int reportedPercent = -1;
    QString base;
    qint64 total = 0;
    int ticket = 0;
    int status = -1;  // outcome of the current file; -1 until a failure is recorded
};
