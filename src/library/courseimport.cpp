/*
 * Turns a package folder into a course of the library. Import checks course.json, copies media and
 * images into a folder built from the course's two ids, lists the images as the course's own, and
 * only then writes the row, so a row written here does not point at a half-copied folder. The
 * first step that fails ends the import through failure(); files copied before that stay on disk.
 * The user record is merged last, and a failure there is only logged.
 */
#include "courseimport.h"

#include "core/database.h"
#include "core/ident.h"
#include "core/log.h"
#include "coursedesc.h"
#include "coursefiles.h"
#include "coursestore.h"
#include "exactint.h"
#include "userrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace CourseImport {

namespace {

// The result starts afresh: ok keeps its default false, and whatever ids, name, folder or file
// count the caller had gathered are dropped with its own Result.
Result failure(const QString &error)
{
    Result r;
    r.error = error;
    return r;
}

// Copies through a temporary file, so that an interrupted copy never leaves a partial file
// under the final name.
bool copyFile(const QString &from, const QString &to)
{
    // Until commit() an existing file under `to` stays as it was. Each early return destroys the
    // uncommitted QSaveFile, which discards its temporary file.
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    // Blocks of 1 MiB (1 << 20 bytes) keep a long video out of memory. An empty block means the
    // end of the file or a read error.
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    // The loop also ends on a read error, so the error is tested before commit(); otherwise a
    // shortened copy would replace the target.
    return in.error() == QFile::NoError && out.commit();
}

} // namespace

QString DefaultRoot() { return Database::Folder() + QStringLiteral("/courses"); }

Result Import(const QString &package, const QString &rootFolder)
{
    const QDir source(package);
    QFile file(source.filePath(QStringLiteral("course.json")));
    if (!file.open(QIODevice::ReadOnly))
        return failure(QCoreApplication::translate("CourseImport", "No course.json in %1.").arg(package));
    QJsonParseError parseError;
    // At most 64 MiB is read; a longer object is cut there and then fails to parse. The raw text
    // is kept because the sync stamp is read from it further down.
    const QByteArray text = file.read(64 << 20);
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (!document.isObject())
        return failure(QCoreApplication::translate("CourseImport", "course.json is not a JSON object: %1.")
                           .arg(parseError.errorString()));
    const QJsonObject course = document.object();

    // 24 digits make 12 bytes. Both letter cases pass, as the folder name is written anew from the
    // bytes and does not depend on the package's spelling.
    static const QRegularExpression hex24(QStringLiteral("^[0-9a-fA-F]{24}$"));
    const QString lidText = CourseDesc::Str(course, QStringLiteral("lid"));
    const QJsonObject info = course.value(QStringLiteral("info")).toObject();
    const QString cidText = CourseDesc::Str(info, QStringLiteral("_id"));
    if (!hex24.match(lidText).hasMatch() || !hex24.match(cidText).hasMatch())
        return failure(QCoreApplication::translate("CourseImport",
                                                   "The package needs a \"lid\" and an info \"_id\" of 24 hexadecimal digits."));
    if (!course.value(QStringLiteral("data")).isArray())
        return failure(QCoreApplication::translate("CourseImport", "The package has no \"data\" array."));
    const QJsonArray data = course.value(QStringLiteral("data")).toArray();

    Result result;
    result.lid = Ident::FromHex(lidText);
    result.cid = Ident::FromHex(cidText);
    result.name = CourseDesc::Str(info, QStringLiteral("name"));

    const QString root = rootFolder.isEmpty() ? DefaultRoot() : rootFolder;
    // The same ids under the same root give the same folder, so importing a course again writes
    // over its earlier files. Files that the new package lacks are not removed.
    const QDir target(root + QLatin1Char('/') + Ident::ToHex(result.lid) + QLatin1Char('-') + Ident::ToHex(result.cid));
    if (!QDir().mkpath(target.filePath(QStringLiteral("data"))))
        return failure(QCoreApplication::translate("CourseImport", "Cannot create the folder %1.").arg(target.path()));
    result.folder = target.absolutePath();

    // Media files: exactly those the description names, in either variant.
    const CourseDesc::Description description = CourseDesc::Read(info, data);
    QStringList media;
    for (const CourseDesc::Content &c : description.contents)
        if (c.type == CourseDesc::Media)
            for (Ident::Variant v : {Ident::Variant::Full, Ident::Variant::Low})
                if (!c.FileName(v).isEmpty())
                    media << c.FileName(v);
    for (const QString &name : media) {
        // A media file that the package lacks is skipped, not an error. Equal canonical paths mean
        // that the package is the course folder itself; a target that does not exist yet has an
        // empty canonical path and so never equals an existing source.
        if (!source.exists(name) || QFileInfo(source.filePath(name)).canonicalFilePath() ==
                                        QFileInfo(target.filePath(name)).canonicalFilePath())
            continue;
        if (!copyFile(source.filePath(name), target.filePath(name)))
            return failure(QCoreApplication::translate("CourseImport", "Cannot copy %1.").arg(name));
        ++result.files;
    }
    // Images: every file of the package's data folder whose name may be used (texts refer to
    // theirs inside their HTML, not only through "img" and "imgs").
    // They are listed as the course's own, so that "Delete Files" finds images that only a
    // text names, or that a later description no longer names.
    const QDir sourceImages(source.filePath(QStringLiteral("data")));
    QStringList images;
    // The image list is left out, as copying it would overwrite the target's list, with the lines
    // of other courses that share the folder.
    for (const QString &name : sourceImages.entryList(QDir::Files))
        if (Ident::IsSafeName(name) && name != CourseFiles::ListName())
            images << name;
    if (sourceImages.absolutePath() != target.absoluteFilePath(QStringLiteral("data"))) {
        for (const QString &name : images) {
            if (!copyFile(sourceImages.filePath(name), target.filePath(QStringLiteral("data/") + name)))
                return failure(QCoreApplication::translate("CourseImport", "Cannot copy %1.").arg(name));
            ++result.files;
        }
    }
    // Runs even when nothing was copied, so a package imported in place gets its images listed
    // too.
    CourseFiles::Record(target, result.lid, result.cid, images);

    const QByteArray infoText = QJsonDocument(info).toJson(QJsonDocument::Compact);
    const QByteArray dataText = QJsonDocument(data).toJson(QJsonDocument::Compact);
    // The stamp comes from the text (a double would round it); without one it is 0, and a
    // "sync" that is no 64-bit integer keeps what the library holds (0 for a new course).
    CourseStore::Row row;
    QSqlError error;
    qint64 sync = 0;
    if (course.contains(QStringLiteral("sync"))) {
        CourseStore::Row stored;
        if (CourseStore::Read(result.lid, result.cid, &stored, &error))
            sync = stored.sync;
        sync = ExactInt::Member(text, QStringLiteral("sync")).value_or(sync);
    }
    row.lid = result.lid;
    row.cid = result.cid;
    row.info = infoText;
    row.data = dataText;
    row.path = result.folder;
    row.sync = sync;
    if (!CourseStore::Put(row, QDateTime::currentMSecsSinceEpoch(), &error))
        return failure(QCoreApplication::translate("CourseImport", "The library could not store the course: %1.")
                           .arg(error.text()));
    // The record is keyed by lid alone, so courses with the same lid share it. The course's files
    // and row are already stored here, which is why a failed merge still returns ok.
    if (course.value(QStringLiteral("user")).isObject() &&
        !UserRecord::Merge(result.lid, course.value(QStringLiteral("user")).toObject()))
        qCWarning(lcApp) << "the package's user record was not stored";
    result.ok = true;
    return result;
}

} // namespace CourseImport
