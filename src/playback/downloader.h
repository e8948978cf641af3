#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>

#include "net/fetchmath.h"
#include "net/rangefetch.h"

class Decoder;
class QNetworkAccessManager;

// The media fetcher: fetches the missing rest of the current item's file from the content
// network while the item plays, appending to the local file, which is always a prefix of
// the remote one. One request at a time asks for everything from the first missing byte.
// Failures are retried with back-off, except those that end the sequence with `error`: no
// server left, a file that cannot be written, a status of 501 or more, and servers that keep
// offering another file than the item's size says (FetchMath::MismatchEnds).
// A thread object on its own thread; the network manager is made there by a call queued
// at construction, so it runs once the object has been moved and its thread started.
//
// The decoder thread prepares it between items (error, attempt, stop, dataPresent, bytes,
// revision, total, servers, path; active set) before queueing Start, and reads bytes,
// error, dataPresent and the status text while it waits; those are atomic or, for the
// status text, under `lock`. Every reposition-and-read of the decoder and every
// reposition-and-write here holds fileLock. Everything else belongs to the fetcher thread.
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(Decoder *decoder);

    // Fetcher thread: begins a sequence (queued by the decoder after setting the fields).
    void Start();
    // Fetcher thread: aborts the current request (queued after the decoder set stop).
    void Stop();
    // Fetcher thread: issues the next request, or ends the sequence.
    void Download();

    QString Status() const;
    void SetStatus(const QString &text);

    std::atomic<bool> active{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> dataPresent{false};  // a block was stored since the item started
    // 0, or the code that ended the sequence: 580, 13, ErrorTable::FileMismatch, status >= 501
    std::atomic<int> error{0};
    std::atomic<qint64> bytes{0};  // bytes in the local file: offset of the next byte to fetch
    std::atomic<qint64> total{0};  // bytes of the complete file; 0 when not known
    std::atomic<int> revision{3};  // "f" of the request
    std::atomic<int> attempt{0};   // requests made in this sequence
    QVector<int> servers;          // set by the decoder before Start; fetcher thread afterwards
    QString path;                  // course path + file name, set by the decoder before Start
    QFile *file = nullptr;         // the decoder's media file, shared under fileLock
    QMutex fileLock;
    Decoder *decoder;

private:
    void Init();
    void Stored();
    void Finished(const RangeFetch::Result &result);

    QNetworkAccessManager *network = nullptr;
    RangeFetch *range = nullptr;
    QString url;           // of the running request
    int serverIndex = -1;  // its index into servers
    int serverCount = 0;   // the size of servers when it was made
    FetchMath::Mismatch mismatch;  // answers offering another file, this sequence
    mutable QMutex lock;  // status
    QString status;
};
