#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>

class Decoder;

// The media fetcher: fetches the missing rest of the current item's file from the content
// network while the item plays. A thread object on its own thread.
//
// The decoder thread prepares it between items (error, attempt, stop, dataPresent, bytes,
// revision, servers, path) before queueing Start, and reads bytes, error, dataPresent and
// status while it waits; those are atomic or, for the status text, under `lock`. Every
// reposition-and-read of the decoder and every reposition-and-write here holds fileLock.
//
// The content-network client is not built yet: Start ends the sequence at once with error
// 580 ("DL Unknown."), so an item whose file is not complete ends with the fetcher's error
// instead of waiting.
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(Decoder *decoder);

    // Fetcher thread.
    void Start();
    void Stop();

    QString Status() const;
    void SetStatus(const QString &text);

    std::atomic<bool> active{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> dataPresent{false};
    std::atomic<int> error{0};
    std::atomic<qint64> bytes{0};  // bytes in the local file: offset of the next byte to fetch
    std::atomic<int> revision{3};  // "f" of the request
    std::atomic<int> attempt{0};
    QVector<int> servers;          // set by the decoder before Start
    QString path;                  // course path + file name, set by the decoder before Start
    QString coursePath;            // "/<hex lid>/<hex cid>/", set when a course opens
    QFile *file = nullptr;         // the decoder's media file, shared under fileLock
    QMutex fileLock;
    Decoder *decoder;

private:
    mutable QMutex lock;  // status
    QString status;
};
