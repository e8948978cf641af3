/*
 * Stores the body of one HTTP reply at a time into the caller's file, continuing at the byte count
 * in Target. Get resets the flags and sends the request; arriving data leads to Read, which has
 * Admit check the announced length and then passes pieces through the buffer to Write. Finish
 * takes in what is left, has RangeJudge name the outcome and emits Ended. Each of the flags
 * stopped, refused, writeFailed and beyond ends the storing; all but beyond are handed to the
 * judgement.
 */
#include "rangefetch.h"

#include "core/tsan.h"

#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

constexpr int BufferBytes = 256 * 1024;

int StatusOf(QNetworkReply *r)
{
    // Without an answer the attribute is an invalid QVariant, which converts to 0.
    return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

RangeFetch::RangeFetch(QNetworkAccessManager *network, Category category, const char *name, QObject *parent)
    : QObject(parent), network(network), category(category), name(name)
{
    buffer.resize(BufferBytes);
}

void RangeFetch::Get(const QNetworkRequest &request, const Target &t, qint64 replyBufferBytes,
                     std::function<bool()> keepOn)
{
    if (reply) {
        QNetworkReply *old = reply;
        // Cleared and disconnected before the abort, which makes the old reply emit finished: the
        // replaced transfer ends without an Ended of its own.
        reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    target = t;
    // Stays at the request's offset while the byte count grows; Admit and Finish measure the reply
    // against it.
    from = t.at ? t.at->load() : 0;
    wanted = std::move(keepOn);
    admitted = refused = stopped = writeFailed = beyond = false;
    promised = offered = -1;
    QNetworkReply *r = network->get(request);
    if (replyBufferBytes > 0)
        r->setReadBufferSize(replyBufferBytes);
    reply = r;
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        // The reply is compared again after Read, because a slot on Stored may have called Get,
        // which has then already called off r and put another reply in its place.
        if (r == reply && Read(r) == Step::Halt && r == reply)
            r->abort();
    });
    connect(r, &QNetworkReply::finished, this, [this, r] { Finish(r); });
}

void RangeFetch::Abort()
{
    if (!reply)
        return;
    // Set before the abort, so that Finish reports Stopped and not the network error the abort
    // causes.
    stopped = true;
    reply->abort();
}

bool RangeFetch::Admit(QNetworkReply *r)
{
    // The length is judged once per reply; later pieces get the same answer.
    if (admitted || refused)
        return admitted;
    bool announced = false;
    const QVariant header = r->header(QNetworkRequest::ContentLengthHeader);
    const qint64 length = header.isValid() ? header.toLongLong(&announced) : -1;
    if (announced && length >= 0)
        offered = from + length;
    // From offset 1000, a length of 500 offers an end at 1500: it fits a file of 1500 bytes and is
    // refused for one of 2000. The offered end is noted before this test, so a refused reply
    // reports it too.
    if (RangeJudge::Fits(from, target.size, announced, length)) {
        admitted = true;
        promised = announced ? length : -1;
        return true;
    }
    refused = true;
    qCWarning(category).noquote() << name << "reply of" << length << "bytes from" << from << "does not fit a file of"
                                  << target.size;
    return false;
}

bool RangeFetch::Write(qint64 count)
{
    QFile *file = target.file;
    qint64 n = -1;
    bool flushed = false;
    {
        QMutex *lock = target.lock;
        if (lock) {
            lock->lock();
            Tsan::Acquire(lock);
        }
        const qint64 at = target.at->load();
        if (file && file->seek(at)) {
            n = file->write(buffer.constData(), count);
            // Flushed before the count is raised, so that a reader going by the count finds those
            // bytes in the file and not still in QFile's buffer.
            flushed = file->flush();
        }
        // What reached the file of a short write is still its next bytes: it is counted, so
        // that the byte count and the file keep agreeing.
        if (n > 0 && flushed)
            target.at->store(at + n);
        if (lock) {
            Tsan::Release(lock);
            lock->unlock();
        }
    }
    if (n == count && flushed)
        return true;
    qCWarning(category).noquote() << name << "write failed at" << target.at->load()
                                  << (file ? file->errorString() : QStringLiteral("no file"));
    return false;
}

RangeFetch::Step RangeFetch::Read(QNetworkReply *r)
{
    if (stopped || refused || writeFailed || beyond)
        return Step::Halt;
    if (wanted && !wanted()) {
        stopped = true;
        return Step::Halt;
    }
    const int code = StatusOf(r);
    // The body of such a reply is left unread; Finish judges it by its status or error.
    if (r->error() != QNetworkReply::NoError || code < 200 || code > 299)
        return Step::More;
    if (!Admit(r))
        return Step::Halt;
    bool stored = false;
    for (;;) {
        // At 900 of 1000 bytes the room is 100, however large the buffer is.
        const qint64 room = RangeJudge::Room(target.at->load(), target.size, buffer.size());
        if (room == 0) {
            // The file is complete: whatever else arrives is none of it.
            if (r->bytesAvailable() > 0) {
                beyond = true;
                qCWarning(category).noquote() << name << "reply runs past the end of the file at" << target.size;
            }
            break;
        }
        const qint64 got = r->read(buffer.data(), room);
        if (got <= 0)
            break;
        if (!Write(got)) {
            writeFailed = true;
            return Step::Halt;
        }
        stored = true;
    }
    // One signal covers all the pieces stored by this call.
    if (stored)
        emit Stored(target.at->load());
    return beyond ? Step::Halt : Step::More;
}

void RangeFetch::Finish(QNetworkReply *r)
{
    // Not deleted at once, since this runs inside the reply's own finished signal. A reply that
    // Get has replaced goes no further.
    r->deleteLater();
    if (r != reply)
        return;
    // Bytes that arrived with the end of the transfer are stored before it is judged, and a
    // 2xx reply that never delivered a byte is still checked against the file's rest.
    const int code = StatusOf(r);
    if (!stopped && !refused && !writeFailed && !beyond && code >= 200 && code <= 299) {
        if (r->bytesAvailable() > 0)
            Read(r);
        else if (r->error() == QNetworkReply::NoError)
            Admit(r);
    }
    // Cleared before Ended, so that a slot calling Get from there finds no transfer running.
    reply = nullptr;
    RangeJudge::Ending e;
    e.status = code;
    // Taken after the last piece is stored. A transfer from 1000 that stands at 1400 brought 400
    // bytes; if 500 were promised, that counts as a network error below.
    e.at = target.at->load();
    // A reply that ends before the length it announced was cut off, even where the network
    // layer saw a clean end (a server closing the connection early).
    e.networkError = r->error() != QNetworkReply::NoError || (promised >= 0 && e.at - from < promised);
    e.stopped = stopped;
    e.refused = refused;
    e.writeFailed = writeFailed;
    e.size = target.size;
    Result result;
    result.outcome = RangeJudge::Judge(e);
    result.status = code;
    result.networkError = int(r->error());
    result.at = e.at;
    result.offered = offered;
    qCInfo(category).noquote() << name << "judged:" << RangeJudge::Name(result.outcome);
    emit Ended(result);
}
