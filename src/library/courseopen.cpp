// The course-opening operations of the main window.
#include "app/configs.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/win.h"
#include "coursedesc.h"
#include "exams/mexam.h"
#include "ident.h"
#include "library/mimage.h"
#include "playback/wmain.h"
#include "scourse.h"
#include "scourses.h"
#include "settings/ssettings.h"
#include "userrecord.h"
#include "widgets/merror.h"
#include "widgets/wload.h"
#include "wside.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtEndian>
#include <memory>

namespace {

QByteArray fixed12(const QByteArray &id) { return id.leftJustified(12, '\0', true); }

// Replies of the course service are held whole in memory. One that grows beyond MaxReplyBytes
// (the most a package's course.json may hold) is aborted, and so handled as a failed
// transfer. So is one that trickles: a byte now and then keeps the transfer time-out from
// firing, so every ReplyCheckMs the reply must have brought MinBytesPerSecond on average since
// it was sent. A slow but real connection passes that; a stalled or dripping one does not.
constexpr qint64 MaxReplyBytes = qint64(64) << 20;
constexpr int ReplyCheckMs = 60000;
constexpr qint64 MinBytesPerSecond = 1024;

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

} // namespace

void Win::BoundReply(QNetworkReply *reply, const char *what)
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
    auto *check = new QTimer(reply);
    check->setInterval(ReplyCheckMs);
    QObject::connect(check, &QTimer::timeout, reply, [reply, what, received, check, checks = 0]() mutable {
        if (!reply->isRunning()) {
            check->stop();
            return;
        }
        const qint64 seconds = qint64(++checks) * ReplyCheckMs / 1000;
        if (*received >= seconds * MinBytesPerSecond)
            return;
        check->stop();
        qCWarning(lcApp) << what << "reply not finished after" << seconds * 1000 << "ms, at"
                         << *received / seconds << "bytes/s";
        cancel(reply);
    });
    check->start();
}

QByteArray Win::Num2Buf(qint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

void Win::Course(const QByteArray &courseLid, const QByteArray &courseCid)
{
    if (courseOpen)
        return;
    courseOpen = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    side->setEnabled(false);
    main->Loading(0, QString());
    QCoreApplication::processEvents();

    lid = courseLid;
    cid = courseCid;
    QSqlQuery row;
    row.prepare(QStringLiteral("SELECT info, data, path, sync FROM courses WHERE lid = ? AND cid = ?"));
    row.addBindValue(lid);
    row.addBindValue(cid);
    if (!row.exec()) {
        DbError(row.lastError());
        return;
    }
    if (!row.next()) {
        CourseLoad(2, 0, tr("Course Missing."));
        return;
    }
    const QByteArray info = row.value(0).toByteArray();
    const QByteArray data = row.value(1).toByteArray();
    const QString path = row.value(2).toString();
    const qint64 sync = row.value(3).toLongLong();
    const QJsonObject user = UserRecord::Load(lid);

    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    const QByteArray body = QByteArray("\x0b\x02", 2) + fixed12(lid) + fixed12(cid) + Num2Buf(sync);
    qCInfo(lcApp) << "course refresh sent" << Ident::ToHex(lid) << Ident::ToHex(cid) << "sync" << sync;
    QNetworkReply *reply = network->post(request, body);
    BoundReply(reply, "course refresh");
    connect(reply, &QNetworkReply::finished, this, [=] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        qCInfo(lcApp) << "course refresh finished: status" << status << "error" << reply->error();
        if (status >= 300) {
            CourseLoad(status, 0, QString());
            return;
        }
        QJsonObject courseInfo = CourseDesc::ObjectOf(info);
        QJsonArray courseData = CourseDesc::ArrayOf(data);
        QJsonObject record = user;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();

        courseFolder = QDir(path);
        courseFolder.mkpath(QStringLiteral("data"));
        static_cast<MExam *>(main->exam)->folder = QDir(courseFolder.absoluteFilePath(QStringLiteral("data")));

        if (reply->error() == QNetworkReply::NoError) {
            const QJsonObject answer = CourseDesc::ObjectOf(reply->readAll());
            const QJsonValue crs = answer.value(QStringLiteral("crs"));
            const QJsonValue newInfo = crs.toObject().value(QStringLiteral("info"));
            const QJsonValue newData = crs.toObject().value(QStringLiteral("data"));
            // A "crs" without an info object and a data array would replace the stored
            // description with an empty one: it is ignored like a reply without "crs".
            if (!crs.isUndefined() && !(newInfo.isObject() && newData.isArray()))
                qCWarning(lcApp) << "course description refused: \"crs\" lacks an info object or a data array";
            else if (crs.isObject()) {
                courseInfo = newInfo.toObject();
                courseData = newData.toArray();
                const QJsonValue stamp = answer.value(QStringLiteral("sync"));
                QSqlQuery update;
                update.prepare(QStringLiteral("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"));
                update.addBindValue(QString::fromUtf8(QJsonDocument(courseInfo).toJson(QJsonDocument::Compact)));
                update.addBindValue(QJsonDocument(courseData).toJson(QJsonDocument::Compact));
                update.addBindValue(stamp.isDouble() ? qint64(stamp.toDouble()) : sync);
                update.addBindValue(lid);
                update.addBindValue(cid);
                update.exec();
                qCInfo(lcApp) << "course description replaced, sync" << update.boundValue(2).toLongLong();
            }
            if (answer.value(QStringLiteral("user")).isObject()) {
                record = UserRecord::Merged(user, answer.value(QStringLiteral("user")).toObject());
                UserRecord::Store(lid, record);
            }
        }

        coursePath = QLatin1Char('/') + Ident::ToHex(lid) + QLatin1Char('/') + Ident::ToHex(cid) + QLatin1Char('/');
        QCoreApplication::processEvents();
        courseName = CourseDesc::Str(courseInfo, QStringLiteral("name"));
        side->courses->setEnabled(false);
        QCoreApplication::processEvents();
        side->courses->hide();
        if (side->settings)
            side->settings->hide();

        side->course->Course(courseFolder, courseInfo, courseData, record);

        QCoreApplication::processEvents();
        QApplication::restoreOverrideCursor();
        side->setEnabled(true);
        QCoreApplication::processEvents();

        const QString image = CourseDesc::ReadInfo(courseInfo).img;
        Image(image, [this, image] {
            main->SetCourseImage(QDir(courseFolder.absoluteFilePath(QStringLiteral("data"))), image);
            main->BuildSurface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
        });
        Images(courseData);

        QSqlQuery last;
        last.prepare(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"));
        last.addBindValue(now);
        last.addBindValue(lid);
        last.addBindValue(cid);
        last.exec();
    });
}

void Win::CourseLoad(int code, int sub, const QString &detail)
{
    if (code != 0) {
        qCInfo(lcApp) << "course opening failed:" << code << sub << detail;
        main->ShowError(code, sub, detail);
        courseOpen = false;
    }
    QApplication::restoreOverrideCursor();
    side->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::Image(const QString &name, std::function<void()> done)
{
    QCoreApplication::processEvents();
    // Names that could leave the data folder or change the request are never used.
    if (name.isEmpty() || !Ident::IsSafeName(name)) {
        if (!name.isEmpty())
            qCWarning(lcApp) << "image name refused:" << name;
        done();
        return;
    }
    const QString file = courseFolder.absoluteFilePath(QStringLiteral("data/") + name);
    if (QFileInfo::exists(file)) {
        done();
        return;
    }
    QString address = API;
    address.replace(QLatin1Char('?'), QStringLiteral("img/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                                          QLatin1Char('?'));
    QNetworkReply *reply = network->get(QNetworkRequest(QUrl(address)));
    BoundReply(reply, "image");
    qCInfo(lcApp) << "image requested" << name;
    connect(reply, &QNetworkReply::finished, this, [reply, file, name, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
}

void Win::Images(const QJsonArray &items)
{
    for (const QString &name : CourseDesc::Images(items).names)
        Image(name, [] {});
}
