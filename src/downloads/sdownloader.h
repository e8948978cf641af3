#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>

#include "net/fetchmath.h"
#include "net/rangefetch.h"

class QNetworkAccessManager;

// The download list's worker: fetches one queued media file at a time, resuming a partly
// present file from its length and appending what arrives. RangeFetch stores each reply and
// judges how it ended; this class keeps the retry policy: a 3xx steers to the host it names,
// a 400 empties the file and starts again with f=0 (the first of each at once, repeats after
// a wait), a network failure is retried after 15 s alternating HTTPS and HTTP, and a 2xx
// reply that was refused or ended before the file was complete is asked again after a wait
// that grows with each retry (FetchMath::RetryWaitMs), until the network has offered the
// same other file often enough (FetchMath::MismatchEnds, one host): then the file fails
// with kind Mismatch. Every wait ends within 100 ms of running being cleared. A thread object
// on its own thread for the application's lifetime.
//
// busy and running are shared with the queue on the interface thread: the queue sets both
// in Start and clears running to ask for a stop; busy is cleared here when the file's
// handling has ended. Reports leave as the signal Reported, which the queue (DownloadQueue)
// receives queued. Every other member belongs to the worker thread. No widgets.
class SDownloader : public QObject
{
    Q_OBJECT

public:
    // Report kind of a file that the network offers with another size than the entry's
    // (beside 1 disk space, 2 open, 3 write, >= 400 HTTP status).
    static constexpr int Mismatch = 4;

    SDownloader();

    // Interface thread: sets busy and running and queues the take-up of the file.
    // base: the URL base of FetchMath::DownloadBase; size: the complete file in bytes.
    // ticket: the queue's number for this hand-out; reports carry it back.
    void Start(const QString &base, const QString &filePath, qint64 size, int ticket);
    // Interface thread: clears running and queues Stop.
    void RequestStop();
    // Worker thread: aborts the current transfer, if any.
    void Stop(bool);
    // Worker thread: one request.
    void Download(int format, int host, int attempt);

    std::atomic<bool> busy{false};
    std::atomic<bool> running{false};

signals:
    // Worker thread: about the file of hand-out `ticket`. progress is a fraction of the whole
    // file; kind 0 progress, -1 ended without a failure, 1 disk space, 2 open, 3 write (code:
    // the file error number), Mismatch, >= 400 HTTP.
    void Reported(int ticket, double progress, int kind, int code);

private:
    void Init();
    void TakeUp(const QString &base, const QString &filePath, qint64 size, int ticket);
    void Stored(qint64 at);
    void Finished(const RangeFetch::Result &result);
    bool Wait(int ms);
    void Report(double progress, int kind, int code);
    void End(int kind);

    QNetworkAccessManager *network = nullptr;
    RangeFetch *range = nullptr;
    QFile file;
    std::atomic<qint64> position{0};  // bytes in the file: where the next request starts
    int reportedPercent = -1;
    int format = 3;       // "f", "h" and "r" of the running request
    int host = 0;
    int attempt = 0;
    int retries = 0;      // waits before a repeated request for this file
    int steers = 0;       // 3xx answers for this file
    int restarts = 0;     // 400 answers for this file
    FetchMath::Mismatch mismatch;  // answers offering another file, for this file
    QString base;
    qint64 total = 0;
    int ticket = 0;
    int status = -1;  // outcome of the current file; -1 until a failure is recorded
};
