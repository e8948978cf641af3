#pragma once

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// Which files of a course folder belong to the course, so that they can be removed
// without touching anything else kept there: the user's own files, and the files of another
// course pointed at the same folder ("Change Storage Location" allows that). A course claims:
//  - the media files of the records of its stored description (Ident::MediaFileName: both
//    the full and the low-complexity "L" variant of every record's "_id", hidden records and
//    records without a server included);
//  - images in "data": those listed as its own in the folder's image list, data/.lumora-images
//    (what the import copied and the course opening fetched for it), and those its stored
//    description names, in "img", "imgs" or inside a text as "/img/<name>".
// A file that a record dropped by a newer description was made for is claimed by nobody any
// more: it cannot be told apart from another course's file (or the user's), so it stays.
// Neither does a name that another course of the same folder claims count as the course's:
// in a shared folder it is that course's file too.
//
// The image list holds one line per image, "<hex lid>/<hex cid>\t<name>" (a tab cannot be
// part of a usable name). Lines of the bare name were written before courses were told
// apart: every course of the folder claims them.
// No widgets; interface thread (it touches the disk only).
namespace CourseFiles {

// A course as its files are told apart: its key and its stored description.
struct Course
{
    QByteArray lid, cid;
    QJsonObject info;
    QJsonArray data;
};

// The name of the image list inside the course's data folder.
QString ListName();

// Whether a file name is one that the player gives media files.
bool IsMediaName(const QString &name);

// Whether a stored course folder can be used: an absolute path. An empty or relative one
// would resolve against the working directory, which belongs to no course.
bool UsableFolder(const QString &path);
// Whether two stored course folders name the same folder (both usable; links resolved when
// the folder exists).
bool SameFolder(const QString &a, const QString &b);

// The image names a text's HTML refers to as "/img/<name>" (usable names only, no repeats).
QStringList TextImages(const QString &html);

// Adds image names to the image list as the course (lid, cid)'s own (the list is created
// when missing).
void Record(const QDir &folder, const QByteArray &lid, const QByteArray &cid, const QStringList &images);

// The course's files present in `folder`, as paths relative to it ("x.tarn", "data/a.png"):
// what it claims and none of `neighbours` (the other courses of the same folder) does.
QStringList Owned(const QDir &folder, const Course &course, const QVector<Course> &neighbours = {});

// Removes the course's files (Owned) and its lines of the image list, then "data" and the
// folder itself when they are left empty. Does nothing for a folder that is not usable or
// does not exist. Returns the files that could not be removed.
QStringList Remove(const QDir &folder, const Course &course, const QVector<Course> &neighbours = {});

} // namespace CourseFiles
