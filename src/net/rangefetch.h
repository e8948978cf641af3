#pragma once

#include "rangejudge.h"

#include <QByteArray>
#include <QMetaType>
#include <QNetworkRequest>
#include <QObject>
#include <atomic>
#include <functional>

class QFile;
class QLoggingCategory;
class QMutex;
class QNetworkAccessManager;
class QNetworkReply;

// One request for the rest of a file from an offset, stored into that file: the part shared
// by the media fetcher (Downloader) and the download worker (SDownloader). Each caller builds
// its own request (URL, time-out, redirect policy) and keeps its own retry policy; this
// class stores what may be stored and says how the transfer ended (RangeJudge::Outcome).
//
// - A 2xx reply whose Content-Length is not exactly the file's rest is refused before any of
//   it is stored; one without Content-Length is stored up to the file's size.
// - Nothing is written past the file's size: extra bytes are dropped and the transfer ends.
// - The reply is read through one reused buffer; every piece is written at the byte count
//   and flushed under the file's lock (when there is one), and only then counted.
// - Bodies of other statuses are never stored.
//
// Lives on its caller's thread; every member and signal belongs to that thread, except the
// byte count, which other threads may read (it is raised under the lock).
class RangeFetch : public QObject
{
    Q_OBJECT

public:
    // The file a transfer stores into.
    struct Target
    {
        QFile *file = nullptr;               // open for writing
        QMutex *lock = nullptr;              // held around each seek, write and count; may be null
        std::atomic<qint64> *at = nullptr;   // bytes in the file: where the next piece goes
        qint64 size = 0;                     // the complete file; 0 or less: not known
    };
    struct Result
    {
        RangeJudge::Outcome outcome = RangeJudge::Outcome::NetworkError;
        int status = 0;        // HTTP status; 0 without an answer
        int networkError = 0;  // QNetworkReply::NetworkError
        qint64 at = 0;         // bytes in the file
        // Where the file a 2xx reply offers ends, in bytes: the request's offset + its
        // Content-Length, whether it fitted or was refused; -1 without such a reply or length.
        qint64 offered = -1;
    };
    using Category = const QLoggingCategory &(*)();

    // network: the caller's manager; name starts the log lines ("fetch", "download").
    RangeFetch(QNetworkAccessManager *network, Category category, const char *name, QObject *parent);

    // Asks for the rest of the file from *target.at, which the request's URL must name.
    // replyBufferBytes: the reply's read buffer (0: not limited). wanted: checked before each
    // piece is stored; once it returns false the transfer is called off. One transfer at a
    // time: a running one is called off first.
    void Get(const QNetworkRequest &request, const Target &target, qint64 replyBufferBytes,
             std::function<bool()> wanted);
    // Calls the running transfer off (Ended follows with Stopped).
    void Abort();
    bool Running() const { return reply != nullptr; }

signals:
    // Pieces were stored and flushed; at: the byte count after them.
    void Stored(qint64 at);
    // The transfer has ended; the caller may start the next one from here.
    void Ended(const RangeFetch::Result &result);

private:
    enum class Step { More, Halt };
    Step Read(QNetworkReply *r);
    void Finish(QNetworkReply *r);
    bool Admit(QNetworkReply *r);
    bool Write(qint64 count);

    QNetworkAccessManager *network;
    Category category;
    const char *name;
    QByteArray buffer;  // reused for every read
    QNetworkReply *reply = nullptr;
    Target target;
    qint64 from = 0;
    std::function<bool()> wanted;
    bool admitted = false;
    qint64 promised = -1;  // the admitted reply's announced length; -1 without one
    qint64 offered = -1;   // Result::offered of the running transfer
    bool refused = false;
    bool stopped = false;
    bool writeFailed = false;
    bool beyond = false;  // bytes past the file's size arrived and were dropped
};

Q_DECLARE_METATYPE(RangeFetch::Result)
