#pragma once

#include "coursestore.h"
#include "imagequeue.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <optional>
#include <QSqlError>
#include <QString>
#include <functional>

class CourseService;

// The course session: the one owner of the open course (its key, folder, content-network
// path and name, and whether one is open). Opening reads the course's row, asks the course
// service for a newer description, stores what the answer brings and reports the
// description to show; views follow its signals. The course's missing images are fetched
// ImagesAtOnce at a time, each at most once per opening (ImageQueue). Interface thread only.
class CourseSession : public QObject
{
    Q_OBJECT

public:
    // Image fetches under way at once. The course service sends up to six requests side by side
    // (docs/protocol.md); three for images leave the other three for the exchanges a learner
    // waits on (an exam start check, a report, a refresh, the update check), and three keep
    // images coming where a request's round trip is long.
    static constexpr int ImagesAtOnce = 3;

    CourseSession(CourseService *service, QObject *parent = nullptr);

    // Opens course (lid, cid); false, doing nothing, while a course is open. The outcome
    // comes as Opened, Failed or DatabaseFailed. A course whose stored folder is empty or
    // relative fails with (2, 1) before anything is asked or written.
    bool Open(const QByteArray &lid, const QByteArray &cid);
    // The course is left (or its opening ended in a failure). Image fetches not yet started
    // are dropped, their `done` unrun.
    void Close();
    // Takes (lid, cid) as the open course whose page the caller built itself from `folder`.
    void Adopt(const QByteArray &lid, const QByteArray &cid, const QDir &folder);

    bool IsOpen() const { return open; }
    QByteArray Lid() const { return lid; }
    QByteArray Cid() const { return cid; }
    QString Name() const { return name; }
    QDir Folder() const { return folder; }
    // The course's images: "data" in its folder.
    QDir DataFolder() const;
    // "/<hex lid>/<hex cid>/" on the content network.
    QString Path() const { return path; }

    // Makes image `name` of the open course available in its data folder (fetching it when it
    // is missing), then runs `done` once (not when the course is left before its fetch began).
    // A name already waiting or being fetched is not asked for again: `done` runs when that
    // fetch ends; one whose fetch ended in this opening is not asked for again either.
    void Image(const QString &name, std::function<void()> done);
    // Makes every image that the contents name available (fire and forget), as Image does.
    void Images(const QJsonArray &data);

signals:
    // The description to show, and the package's user record.
    void Opened(const QJsonObject &info, const QJsonArray &data, const QJsonObject &record);
    // The opening ended with an error of the error table (the course is not open).
    void Failed(int code, int sub, const QString &detail);
    void DatabaseFailed(const QSqlError &error);

private:
    void answered(const CourseStore::Row &row, const std::optional<QJsonObject> &user, int status, int error,
                  const QByteArray &body);

    CourseService *service;
    ImageQueue images{ImagesAtOnce}; // keyed by the image's file path
    bool open = false;
    QByteArray lid, cid;
    QString name;
    QDir folder;
    QString path;
};
