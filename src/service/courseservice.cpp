#include "courseservice.h"

#include "core/globals.h"
#include "core/ident.h"
#include "core/log.h"
#include "links.h"
#include "servicebody.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

constexpr int TransferTimeoutMs = 60000;

// Replies are held whole in memory. One that grows beyond MaxReplyBytes (the most a package's
// course.json may hold) is canceled. So is one that trickles: a byte now and then keeps the
// transfer time-out from firing, so every ReplyCheckMs the reply must have brought
// MinBytesPerSecond on average since it was sent. A slow but real connection passes that; a
// stalled or dripping one does not.
constexpr qint64 MaxReplyBytes = qint64(64) << 20;
constexpr qint64 MinBytesPerSecond = 1024;

// A minute, or LUMORA_REPLY_CHECK_MS when it lies within 1 s … 1 min (tests shorten it).
int replyCheckMs()
{
    static const int ms = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("LUMORA_REPLY_CHECK_MS", &ok);
        return ok && value >= 1000 && value <= 60000 ? value : 60000;
    }();
    return ms;
}

// Ends a reply as canceled. Qt goes on using the reply after emitting its finished signal from
// abort(), while the handlers of that signal may run nested event loops in which the reply is
// deleted; so the signal is held back during abort() and emitted once it has returned.
void cancel(QNetworkReply *reply)
{
    if (reply->isFinished())
        return;
    const bool blocked = reply->blockSignals(true);
    reply->abort();
    reply->blockSignals(blocked);
    emit reply->finished();
}

void bound(QNetworkReply *reply, const char *what)
{
    auto received = std::make_shared<qint64>(0);
    // The reply is still in use while it reports progress: it is canceled once that is over.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                   [reply, what, connection, received](qint64 bytes, qint64 total) {
        *received = bytes;
        if (bytes <= MaxReplyBytes && total <= MaxReplyBytes)
            return;
        QObject::disconnect(*connection);
        qCWarning(lcApp) << what << "reply too large:" << qMax(bytes, total) << "bytes";
        QMetaObject::invokeMethod(reply, [reply] { cancel(reply); }, Qt::QueuedConnection);
    });
    const int checkMs = replyCheckMs();
    auto *check = new QTimer(reply);
    check->setInterval(checkMs);
    QObject::connect(check, &QTimer::timeout, reply, [reply, what, received, check, checkMs, checks = 0]() mutable {
        if (!reply->isRunning()) {
            check->stop();
            return;
        }
        const qint64 ms = qint64(++checks) * checkMs;
        if (*received * 1000 >= ms * MinBytesPerSecond)
            return;
        check->stop();
        qCWarning(lcApp) << what << "reply not finished after" << ms << "ms, at" << *received * 1000 / ms
                         << "bytes/s";
        cancel(reply);
    });
    check->start();
}

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The answer of a finished reply; the body is read only when `withBody` and there was no error.
CourseService::Answer answerOf(QNetworkReply *reply, bool withBody)
{
    CourseService::Answer answer;
    answer.status = statusOf(reply);
    answer.error = reply->error();
    if (withBody && answer.error == QNetworkReply::NoError)
        answer.body = reply->readAll();
    return answer;
}

} // namespace

CourseService::CourseService(QObject *parent) : QObject(parent), network(new QNetworkAccessManager(this))
{
    network->setTransferTimeout(TransferTimeoutMs);
    network->setAutoDeleteReplies(true);
}

void CourseService::enqueue(Lane lane, const char *what, QObject *context, std::function<void()> send)
{
    std::deque<Held> &lineUp = lane == Lane::Image ? waitingImages : waitingOthers;
    lineUp.push_back({QPointer<QObject>(context), std::move(send)});
    if (sending >= SentAtOnce)
        qCInfo(lcApp) << what << "waits:" << sending << "exchanges under way," << Waiting() << "waiting";
    dispatch();
}

void CourseService::dispatch()
{
    if (dispatching)
        return;
    dispatching = true;
    while (sending < SentAtOnce && Waiting() > 0) {
        std::deque<Held> &lineUp = waitingOthers.empty() ? waitingImages : waitingOthers;
        const Held next = std::move(lineUp.front());
        lineUp.pop_front();
        // Nobody would take the answer.
        if (next.context)
            next.send();
    }
    dispatching = false;
}

QNetworkReply *CourseService::Post(const QByteArray &body, const char *what)
{
    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = network->post(request, body);
    bound(reply, what);
    watch(reply);
    return reply;
}

QNetworkReply *CourseService::Get(const QUrl &url, const char *what)
{
    QNetworkReply *reply = network->get(QNetworkRequest(url));
    bound(reply, what);
    watch(reply);
    return reply;
}

void CourseService::watch(QNetworkReply *reply)
{
    ++sending;
    auto counted = std::make_shared<bool>(true);
    connect(reply, &QNetworkReply::finished, this, [this, reply, counted] {
        if (*counted) {
            *counted = false;
            --sending;
            dispatch();
        }
        const int status = statusOf(reply);
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
            emit Reached();
    });
}

void CourseService::Refresh(const QByteArray &lid, const QByteArray &cid, qint64 sync, QObject *context,
                            std::function<void(const Answer &)> done)
{
    enqueue(Lane::Other, "course refresh", context, [this, lid, cid, sync, context, done = std::move(done)] {
        qCInfo(lcApp) << "course refresh sent" << Ident::ToHex(lid) << Ident::ToHex(cid) << "sync" << sync;
        QNetworkReply *reply = Post(ServiceBody::Refresh(lid, cid, sync), "course refresh");
        connect(reply, &QNetworkReply::finished, context, [reply, done] {
            const Answer answer = answerOf(reply, true);
            qCInfo(lcApp) << "course refresh finished: status" << answer.status << "error" << answer.error;
            done(answer);
        });
    });
}

void CourseService::Image(const QString &name, const QString &file, QObject *context, std::function<void()> done)
{
    enqueue(Lane::Image, "image", context, [this, name, file, context, done = std::move(done)] {
        QString address = API;
        address.replace(QLatin1Char('?'), QStringLiteral("img/") +
                                              QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('?'));
        QNetworkReply *reply = Get(QUrl(address), "image");
        qCInfo(lcApp) << "image requested" << name;
        connect(reply, &QNetworkReply::finished, context, [reply, file, name, done] {
            const int status = statusOf(reply);
            qCInfo(lcApp) << "image" << name << "status" << status << "error" << reply->error();
            // A redirect is not followed and its body is no image.
            if (reply->error() == QNetworkReply::NoError && status < 300) {
                QSaveFile out(file);
                if (out.open(QIODevice::WriteOnly)) {
                    out.write(reply->readAll());
                    out.commit();
                }
            }
            done();
        });
    });
}

void CourseService::ExamCheck(const QByteArray &lid, const QByteArray &examId, QObject *context,
                              std::function<void(int, int)> done)
{
    enqueue(Lane::Other, "exam check", context, [this, lid, examId, context, done = std::move(done)] {
        QNetworkReply *reply = Post(ServiceBody::ExamCheck(lid, examId), "exam check");
        qCInfo(lcApp).noquote() << "exam check sent" << Ident::ToHex(examId);
        connect(reply, &QNetworkReply::finished, context, [reply, done] {
            const Answer answer = answerOf(reply, false);
            int error = answer.error;
            if (error == QNetworkReply::NoError && !answer.Accepted())
                error = QNetworkReply::UnknownContentError;
            const int wait = error ? 0 : ServiceBody::ParseWait(reply->rawHeader(QByteArrayLiteral("x-wait")));
            qCInfo(lcApp) << "exam check finished: error" << error << "status" << answer.status << "wait" << wait;
            done(error, wait);
        });
    });
}

void CourseService::Report(const QByteArray &body, QObject *context, std::function<void(const Answer &)> done)
{
    enqueue(Lane::Other, "report", context, [this, body, context, done = std::move(done)] {
        QNetworkReply *reply = Post(body, "report");
        connect(reply, &QNetworkReply::finished, context, [reply, done] { done(answerOf(reply, false)); });
    });
}

void CourseService::UpdateCheck(QObject *context, std::function<void(const Answer &)> done)
{
    enqueue(Lane::Other, "update check", context, [this, context, done = std::move(done)] {
        QNetworkReply *reply = Get(Links::Update(API), "update check");
        connect(reply, &QNetworkReply::finished, context, [reply, done] { done(answerOf(reply, true)); });
    });
}
