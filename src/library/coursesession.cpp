/*
 * Keeps the state of the one open course and takes it from its stored row to a description that
 * views can show. Open claims the session, reads the row and asks the service; answered then
 * stores what is newer and emits Opened, while failures are told by the other signals. Adopt
 * enters the open state without reading or asking. Image and Images work on the current key and
 * folder through the image queue, which Open and Adopt reset first.
 */
#include "coursesession.h"

#include "core/ident.h"
#include "core/log.h"
#include "coursedesc.h"
#include "coursefiles.h"
#include "coursestore.h"
#include "exactint.h"
#include "service/courseservice.h"
#include "userrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>

CourseSession::CourseSession(CourseService *service, QObject *parent) : QObject(parent), service(service) {}

QDir CourseSession::DataFolder() const { return QDir(folder.absoluteFilePath(QStringLiteral("data"))); }

// Key, name and folder keep their last values, so they do not tell whether a course is open;
// IsOpen does.
void CourseSession::Close()
{
    open = false;
    images.Reset();
}

// Unlike Open, this does not refuse while a course is open: the new key and folder replace the old
// ones.
void CourseSession::Adopt(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &courseFolder)
{
    open = true;
    qCInfo(lcApp) << "course open asked";
    images.Reset();
    lid = courseLid;
    cid = courseCid;
    folder = courseFolder;
    path = QLatin1Char('/') + Ident::ToHex(lid) + QLatin1Char('/') + Ident::ToHex(cid) + QLatin1Char('/');
}

// True means that the attempt was made, not that it succeeded. A failure found here is signalled
// before the function returns.
bool CourseSession::Open(const QByteArray &courseLid, const QByteArray &courseCid)
{
    if (open)
        return false;
    open = true;
    qCInfo(lcApp) << "course open asked";
    images.Reset();
    lid = courseLid;
    cid = courseCid;
    CourseStore::Row row;
    QSqlError error;
    if (!CourseStore::Read(lid, cid, &row, &error)) {
        // Read returns false both for a failed query and for a missing row; only the error's type
        // tells them apart.
        if (error.type() != QSqlError::NoError) {
            emit DatabaseFailed(error);
        } else {
            // Cleared before the signal, so that a slot called directly may open a course again at
            // once.
            open = false;
            emit Failed(2, 0, QCoreApplication::translate("Win", "Course Missing."));  // the entry kept its context
        }
        return true;
    }
    // An empty or relative folder would resolve against the working directory.
    if (!CourseFiles::UsableFolder(row.path)) {
        qCWarning(lcApp).noquote() << "course folder refused:" << row.path;
        open = false;
        emit Failed(2, 1, QCoreApplication::translate("Win", "Course Folder."));
        return true;
    }
    const std::optional<QJsonObject> user = UserRecord::Load(lid);
    service->Refresh(lid, cid, row.sync, this, [this, row, user](const CourseService::Answer &reply) {
        answered(row, user, reply.status, reply.error, reply.body);
    });
    return true;
}

void CourseSession::answered(const CourseStore::Row &row, const std::optional<QJsonObject> &user, int status, int error,
                             const QByteArray &body)
{
    // A status such as 404 ends the opening here. An error with a status below 300 goes on, and
    // the stored description is shown unchanged.
    if (status >= 300) {
        open = false;
        emit Failed(status, 0, QString());
        return;
    }
    QJsonObject courseInfo = CourseDesc::ObjectOf(row.info);
    QJsonArray courseData = CourseDesc::ArrayOf(row.data);
    QJsonObject record = user.value_or(QJsonObject());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    folder = QDir(row.path);
    folder.mkpath(QStringLiteral("data"));

    // 0 is QNetworkReply::NoError.
    if (error == 0) {
        const QJsonObject answer = CourseDesc::ObjectOf(body);
        const QJsonValue crs = answer.value(QStringLiteral("crs"));
        const QJsonValue newInfo = crs.toObject().value(QStringLiteral("info"));
        const QJsonValue newData = crs.toObject().value(QStringLiteral("data"));
        // A "crs" without an info object and a data array would replace the stored
        // description with an empty one: it is ignored like a reply without "crs".
        if (!crs.isUndefined() && !(newInfo.isObject() && newData.isArray())) {
            qCWarning(lcApp) << "course description refused: \"crs\" lacks an info object or a data array";
        } else if (crs.isObject()) {
            courseInfo = newInfo.toObject();
            courseData = newData.toArray();
            // Taken from the reply's text: a double would round stamps beyond 2^53.
            const qint64 newSync = ExactInt::Member(body, QStringLiteral("sync")).value_or(row.sync);
            // Description and stamp are stored together: the next opening hands the stamp to
            // Refresh, so a new stamp beside an old description would claim a version that the
            // library does not hold.
            CourseStore::SetDescription(lid, cid, QJsonDocument(courseInfo).toJson(QJsonDocument::Compact),
                                        QJsonDocument(courseData).toJson(QJsonDocument::Compact), newSync);
            qCInfo(lcApp) << "course description replaced, sync" << newSync;
        }
        if (answer.value(QStringLiteral("user")).isObject()) {
            // When the stored record could not be read, this merges into an empty one, and the
            // result serves this opening only.
            record = UserRecord::Merged(record, answer.value(QStringLiteral("user")).toObject());
            // A record that could not be read is not replaced: its passed exams would be lost.
            if (user)
                UserRecord::Store(lid, record);
            else
                qCWarning(lcApp) << "user record not stored: the stored one could not be read";
        }
    }

    path = QLatin1Char('/') + Ident::ToHex(lid) + QLatin1Char('/') + Ident::ToHex(cid) + QLatin1Char('/');
    name = CourseDesc::Str(courseInfo, QStringLiteral("name"));
    // Comes after folder, path and name are set, since slots may read them or ask for images right
    // away.
    emit Opened(courseInfo, courseData, record);
    CourseStore::SetLast(lid, cid, now);
}

void CourseSession::Image(const QString &imageName, std::function<void()> done)
{
    // Images calls this once per name, so events are handled between names. Key and folder are
    // read only afterwards, as a handler may have changed them.
    QCoreApplication::processEvents();
    // Names that could leave the data folder or change the request are never used, nor a
    // folder that would resolve against the working directory.
    if (imageName.isEmpty() || !Ident::IsSafeName(imageName) || !CourseFiles::UsableFolder(folder.path())) {
        if (!imageName.isEmpty())
            qCWarning(lcApp) << "image name refused:" << imageName;
        // An empty or refused name still runs `done`, so the caller's next step is not lost.
        done();
        return;
    }
    const QString file = folder.absoluteFilePath(QStringLiteral("data/") + imageName);
    if (QFileInfo::exists(file)) {
        done();
        return;
    }
    // A fetched image is listed as the course's own, for "Delete Files" and moves.
    const QDir courseFolder = folder;
    // Another course may be open by the time the fetch ends. These copies make Record list the
    // image for the course it was fetched for.
    const QByteArray courseLid = lid, courseCid = cid;
    images.Ask(
        file,
        [this, courseFolder, courseLid, courseCid, imageName, file] {
            service->Image(imageName, file, this, [this, courseFolder, courseLid, courseCid, imageName, file] {
                if (QFileInfo::exists(file))
                    CourseFiles::Record(courseFolder, courseLid, courseCid, {imageName});
                // Reported after a failed fetch as well; otherwise the file would keep counting as
                // under way and hold one of the ImagesAtOnce places.
                images.Finished(file);
            });
        },
        std::move(done));
}

// Each name goes through Image, so files already present and unusable names cost no request.
void CourseSession::Images(const QJsonArray &items)
{
    for (const QString &imageName : CourseDesc::Images(items).names)
        Image(imageName, [] {});
}
