#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;

// Every exchange with the course service (docs/protocol.md): description refresh, course
// image, exam start check, report and update check. Owns the network manager of these
// exchanges (transfer time-out 60 s, redirects not followed, replies deleted once their
// handlers have run) and bounds every reply: one that grows beyond 64 MiB, or that at a full
// minute since it was sent (and at every further minute) has brought less than 1 KiB/s on
// average, is canceled and ends as a failed transfer; the log names the exchange.
//
// "Since it was sent" holds because the service, not the network manager, keeps the queue.
// The manager sends at most six requests to one host side by side and holds the rest inside,
// where their clocks (this bound's and its own transfer time-out) would already run; Qt 5.15
// tells no one when a held request leaves. So the service hands it at most SentAtOnce
// exchanges (all go to the one course-service host); the others wait here, every other kind
// before images, and each one's clocks start when it is handed over, that is when it is sent.
// A burst of slow images therefore never uses up the minute of an exam start check, a report
// or a refresh, nor of the images that wait behind it. LUMORA_REPLY_CHECK_MS (1000…60000, for
// tests) shortens the minute; nothing else changes it.
//
// Callers get plain results, never a reply. Each `done` runs once, on the interface thread,
// when the exchange has ended; it does not run when `context` was destroyed before that (an
// exchange still waiting then is never sent). Interface thread only.
class CourseService : public QObject
{
    Q_OBJECT

public:
    // What an exchange brought.
    struct Answer
    {
        int status = 0;                                     // HTTP status; 0 when none arrived
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;                                    // the whole body; empty after an error
        // No network error and a 2xx status (redirects are not followed and are none).
        bool Accepted() const { return error == QNetworkReply::NoError && status >= 200 && status <= 299; }
    };

    // Exchanges handed to the network manager at once: its connections to one host.
    static constexpr int SentAtOnce = 6;

    explicit CourseService(QObject *parent = nullptr);

    // Exchanges handed to the network manager and not yet finished (at most SentAtOnce), and
    // those waiting for their turn.
    int Sending() const { return sending; }
    int Waiting() const { return int(waitingImages.size() + waitingOthers.size()); }

    // Asks for a description newer than stamp `sync` of course (lid, cid).
    void Refresh(const QByteArray &lid, const QByteArray &cid, qint64 sync, QObject *context,
                 std::function<void(const Answer &)> done);
    // Fetches image `name` (a name Ident::IsSafeName accepts) and writes it whole to `file`
    // when it came without error and below status 300; `done` runs in every case.
    void Image(const QString &name, const QString &file, QObject *context, std::function<void()> done);
    // Asks whether exam `examId` of package `lid` may start now. `done(networkError, waitSeconds)`:
    // networkError 0 for a 2xx answer (QNetworkReply::UnknownContentError for another status),
    // waitSeconds from its "x-wait" header (0 when there is none or after an error).
    void ExamCheck(const QByteArray &lid, const QByteArray &examId, QObject *context,
                   std::function<void(int, int)> done);
    // Posts a report body as stored (ServiceBody::Report); the body of the answer is not kept.
    void Report(const QByteArray &body, QObject *context, std::function<void(const Answer &)> done);
    // Asks for the build numbers of the update check (Links::Update).
    void UpdateCheck(QObject *context, std::function<void(const Answer &)> done);

signals:
    // An exchange went through (no network error, a 2xx status): the service is reachable.
    // Emitted before the exchange's own `done`.
    void Reached();

private:
    enum class Lane { Image, Other }; // images go after every other waiting exchange
    struct Held
    {
        QPointer<QObject> context;
        std::function<void()> send;
    };
    // Sends `send` (which calls Post or Get once) now, or once fewer than SentAtOnce are under way.
    void enqueue(Lane lane, const char *what, QObject *context, std::function<void()> send);
    void dispatch();
    // Sends through the manager and bounds the reply; `what` names it in the log (static text).
    QNetworkReply *Post(const QByteArray &body, const char *what);
    QNetworkReply *Get(const QUrl &url, const char *what);
    void watch(QNetworkReply *reply);  // Reached when it goes through; frees its place

    QNetworkAccessManager *network;  // owned; child of this
    int sending = 0;
    std::deque<Held> waitingImages, waitingOthers;
    bool dispatching = false;
};
