#pragma once

#include "coursestore.h"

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
// description to show; views follow its signals. Interface thread only.
class CourseSession : public QObject
{
    Q_OBJECT

public:
    CourseSession(CourseService *service, QObject *parent = nullptr);

    // Opens course (lid, cid); false, doing nothing, while a course is open. The outcome
    // comes as Opened, Failed or DatabaseFailed. A course whose stored folder is empty or
    // relative fails with (2, 1) before anything is asked or written.
    bool Open(const QByteArray &lid, const QByteArray &cid);
    // The course is left (or its opening ended in a failure).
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
    // is missing), then runs `done` once.
    void Image(const QString &name, std::function<void()> done);
    // Makes every image that the contents name available (fire and forget).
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
    bool open = false;
    QByteArray lid, cid;
    QString name;
    QDir folder;
    QString path;
};
