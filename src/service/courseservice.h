#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>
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
// Callers get plain results, never a reply. Each `done` runs once, on the interface thread,
// when the exchange has ended; it does not run when `context` was destroyed before that.
// Interface thread only.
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

    explicit CourseService(QObject *parent = nullptr);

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
    // Sends through the manager and bounds the reply; `what` names it in the log (static text).
    QNetworkReply *Post(const QByteArray &body, const char *what);
    QNetworkReply *Get(const QUrl &url, const char *what);
    void watch(QNetworkReply *reply);  // Reached when it goes through

    QNetworkAccessManager *network;  // owned; child of this
};
