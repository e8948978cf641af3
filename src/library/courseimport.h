#pragma once

#include <QByteArray>
#include <QString>

// Bringing a course package into the library: a folder with course.json (an object with
// "lid", "info", "data", optionally "sync" and "user"), its packed media files and its
// images under data/. The package is copied into a course folder and the course's row
// is written; importing the same course again refreshes its description and files.
// Interface thread (it uses the default database connection).
namespace CourseImport {

struct Result
{
    bool ok = false;
    QString error;  // one line for the user when not ok
    QByteArray lid;
    QByteArray cid;
    QString name;
    QString folder;  // where the course now lives
    int files = 0;   // files copied
};

// The default parent of course folders: "courses" in the application-data folder.
QString DefaultRoot();

// Copies `package` into `root`/<hex lid>-<hex cid> and stores the row and the user record.
Result Import(const QString &package, const QString &root = QString());

} // namespace CourseImport
