#pragma once

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Which files of a course folder belong to the course, so that they can be removed
// without touching anything else the user keeps there. A course brings:
//  - media files, named only by the player: 24 lower-case hexadecimal digits, "L" for the
//    low-complexity variant, ".tarn" (Ident::MediaFileName) — whatever record they were
//    made for, including hidden ones, ones without a server and ones a newer description
//    dropped;
//  - images in "data": those the import copied or the course opening fetched (both listed in
//    the course's image list, data/.lumora-images), and those the stored description names,
//    in "img", "imgs" or inside a text as "/img/<name>".
// No widgets; interface thread (it touches the disk only).
namespace CourseFiles {

// The name of the image list inside the course's data folder.
QString ListName();

// Whether a file name is one that the player gives media files.
bool IsMediaName(const QString &name);

// The image names a text's HTML refers to as "/img/<name>" (usable names only, no repeats).
QStringList TextImages(const QString &html);

// Adds image names to the course's image list (it is created when missing).
void Record(const QDir &folder, const QStringList &images);

// The course's files present in `folder`, as paths relative to it ("x.tarn", "data/a.png").
QStringList Owned(const QDir &folder, const QJsonObject &info, const QJsonArray &data);

// Removes the course's files, then "data" and the folder itself when they are left empty.
// Returns the files that could not be removed.
QStringList Remove(const QDir &folder, const QJsonObject &info, const QJsonArray &data);

} // namespace CourseFiles
