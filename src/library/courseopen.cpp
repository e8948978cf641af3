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
#include "service/courseservice.h"
#include "service/servicebody.h"
#include "settings/ssettings.h"
#include "userrecord.h"
#include "widgets/merror.h"
#include "widgets/wload.h"
#include "wside.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

QByteArray Win::Num2Buf(qint64 value) { return ServiceBody::Number64(value); }

// Works in two halves. The first reads the row and the user record; the lambda handed to Refresh
// builds the page from the stored description or from a newer one in the answer. The locals are
// captured by value, so they stay valid if the answer comes after this function has returned,
// while lid and cid are read from the window at that time.
void Win::Course(const QByteArray &courseLid, const QByteArray &courseCid)
{
    if (courseOpen)
        return;
    // Set before processEvents() below, which can deliver another click: the second call then
    // returns at the test above. CourseLoad clears it when an opening fails.
    courseOpen = true;
    // Override cursors stack, so this call needs exactly one restore: CourseLoad does it for a
    // failure it reports, the reply handler for a success.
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

    service->Refresh(lid, cid, sync, this, [=](const CourseService::Answer &reply) {
        // A status such as 404 ends the opening with that number as its error code. A network
        // error with a status below 300 passes, skips the update block and opens the stored
        // description.
        if (reply.status >= 300) {
            CourseLoad(reply.status, 0, QString());
            return;
        }
        QJsonObject courseInfo = CourseDesc::ObjectOf(info);
        QJsonArray courseData = CourseDesc::ArrayOf(data);
        QJsonObject record = user;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();

        // The folder and its "data" must be in place before the page is built and images are asked
        // for, since Image makes its file paths from courseFolder.
        courseFolder = QDir(path);
        courseFolder.mkpath(QStringLiteral("data"));
        static_cast<MExam *>(main->exam)->folder = QDir(courseFolder.absoluteFilePath(QStringLiteral("data")));

        if (reply.error == QNetworkReply::NoError) {
            const QJsonObject answer = CourseDesc::ObjectOf(reply.body);
            const QJsonValue crs = answer.value(QStringLiteral("crs"));
            // toObject() gives an empty object when "crs" is missing or of another type, so both
            // values are then undefined and need no test of their own.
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
                // Bound values count from 0, so 2 is the sync. Changing the order of the bindings
                // changes what is logged here.
                qCInfo(lcApp) << "course description replaced, sync" << update.boundValue(2).toLongLong();
            }
            // Looked at apart from "crs": an answer may bring a user record without a new
            // description. The merged record is both stored and shown.
            if (answer.value(QStringLiteral("user")).isObject()) {
                record = UserRecord::Merged(user, answer.value(QStringLiteral("user")).toObject());
                UserRecord::Store(lid, record);
            }
        }

        coursePath = QLatin1Char('/') + Ident::ToHex(lid) + QLatin1Char('/') + Ident::ToHex(cid) + QLatin1Char('/');
        QCoreApplication::processEvents();
        courseName = CourseDesc::Str(courseInfo, QStringLiteral("name"));
        // Qt leaves a child that was disabled by itself alone when its parent is enabled, so
        // enabling the side below does not bring the list back with it.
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
        // The callback also runs when the image is missing from the description, refused or
        // already on disk, so the surface is built for a course without an image too.
        Image(image, [this, image] {
            main->SetCourseImage(QDir(courseFolder.absoluteFilePath(QStringLiteral("data"))), image);
            main->BuildSurface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
        });
        Images(courseData);

        // Written whether or not the description was replaced. `now` was taken when the answer
        // arrived, so the time spent building the page does not count.
        QSqlQuery last;
        last.prepare(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"));
        last.addBindValue(now);
        last.addBindValue(lid);
        last.addBindValue(cid);
        last.exec();
    });
}

// Ends the waiting state of an opening. Code 0 only restores the cursor and the side; any other
// code also shows the error and clears courseOpen, so that a course can be opened again.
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
    // Only the name is compared: an image already on disk is never fetched again here, even if its
    // content has changed on the service.
    if (QFileInfo::exists(file)) {
        done();
        return;
    }
    service->Image(name, file, this, std::move(done));
}

void Win::Images(const QJsonArray &items)
{
    for (const QString &name : CourseDesc::Images(items).names)
        Image(name, [] {});
}
