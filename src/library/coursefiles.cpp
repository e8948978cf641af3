/*
 * Works out which files in a download folder belong to a course, and deletes them on removal.
 * Media names follow from the record ids; image names come from the description, its texts and a
 * list file to which Record appends. Because courses may share a folder, Owned subtracts whatever
 * the neighbours claim, and Remove deletes just that remainder before trimming the list. The list
 * on disk is the only lasting state and is read afresh by the calls that need it.
 */
#include "coursefiles.h"

#include "core/ident.h"
#include "coursedesc.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace CourseFiles {

namespace {

// 16 × 1048576 = 16777216 bytes; listed reads no further, which bounds the memory a huge file can
// take.
constexpr qint64 ListLimitBytes = 16 << 20;

// One parsed line of the list. A line of the bare name has no course and counts for whichever
// course is asked about.
struct Line
{
    QString key; // "<hex lid>/<hex cid>"; empty for a line of the bare name
    QString name;
};

// Hex digits contain neither the slash nor the tab that follows the key in the list, so a line
// splits in one way only.
QString keyOf(const QByteArray &lid, const QByteArray &cid)
{
    return Ident::ToHex(lid) + QLatin1Char('/') + Ident::ToHex(cid);
}

QString listPath(const QDir &folder) { return folder.filePath(QStringLiteral("data/") + ListName()); }

// A list that cannot be opened reads as empty. Names are checked again here because they come from
// disk and are later joined to folder paths.
QVector<Line> listed(const QDir &folder)
{
    QFile file(listPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<Line> lines;
    for (const QByteArray &raw : file.read(ListLimitBytes).split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        const int tab = text.indexOf(QLatin1Char('\t'));
        // Without a tab, indexOf gives -1 and mid(0) takes the whole line as the name.
        Line line{tab < 0 ? QString() : text.left(tab), text.mid(tab + 1)};
        if (Ident::IsSafeName(line.name) && line.name != ListName())
            lines << line;
    }
    return lines;
}

// The texts of every record, at any depth of "items".
void collectTexts(const QJsonArray &items, QStringList *texts)
{
    // An explicit stack, so deep nesting does not use up the call stack. The visiting order does
    // not matter, as the names found end up in a set.
    QVector<QJsonArray> stack{items};
    while (!stack.isEmpty()) {
        const QJsonArray array = stack.takeLast();
        for (const QJsonValue &v : array) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("text")).isString())
                *texts << o.value(QStringLiteral("text")).toString();
            if (o.value(QStringLiteral("items")).isArray())
                stack.append(o.value(QStringLiteral("items")).toArray());
        }
    }
}

// Every name the course claims, as paths relative to the folder, whether present or not.
QSet<QString> claimed(const QVector<Line> &list, const Course &course)
{
    QSet<QString> names;
    for (const QJsonValue &v : course.data) {
        const QByteArray id = Ident::FromHex(CourseDesc::Str(v.toObject(), QStringLiteral("_id")));
        // Both variants are claimed, since the description does not tell which of them was
        // downloaded.
        for (Ident::Variant variant : {Ident::Variant::Full, Ident::Variant::Low}) {
            const QString name = Ident::MediaFileName(id, variant);
            if (!name.isEmpty())
                names.insert(name);
        }
    }
    const QString key = keyOf(course.lid, course.cid);
    QStringList images;
    for (const Line &line : list)
        if (line.key.isEmpty() || line.key == key)
            images << line.name;
    images << CourseDesc::Images(course.data).names;
    const QString cover = CourseDesc::Str(course.info, QStringLiteral("img"));
    if (Ident::IsSafeName(cover))
        images << cover;
    QStringList texts;
    collectTexts(course.data, &texts);
    for (const QString &text : texts)
        images << TextImages(text);
    for (const QString &name : qAsConst(images))
        if (name != ListName())
            names.insert(QStringLiteral("data/") + name);
    return names;
}

// The image list without the lines that were the course's: its own, and those of the bare
// name when no other course shares the folder. The list goes when nothing is left.
void forget(const QDir &folder, const QVector<Line> &list, const Course &course, bool shared)
{
    const QString key = keyOf(course.lid, course.cid);
    QByteArray kept;
    for (const Line &line : list)
        if (line.key.isEmpty() ? shared : line.key != key)
            kept +=
                (line.key.isEmpty() ? line.name : line.key + QLatin1Char('\t') + line.name).toUtf8() + '\n';
    if (kept.isEmpty()) {
        QFile::remove(listPath(folder));
        return;
    }
    // The old list is replaced only on commit, so a failed or short write leaves it intact.
    QSaveFile file(listPath(folder));
    if (file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size())
        file.commit();
}

} // namespace

QString ListName() { return QStringLiteral(".lumora-images"); }

bool IsMediaName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{24}L?\\.tarn$"));
    return pattern.match(name).hasMatch();
}

// A relative or empty path would resolve against the process's working directory, and files could
// be deleted there.
bool UsableFolder(const QString &path) { return !path.isEmpty() && QDir::isAbsolutePath(path); }

bool SameFolder(const QString &a, const QString &b)
{
    if (!UsableFolder(a) || !UsableFolder(b))
        return false;
    // The canonical path resolves links but is empty for a path that does not exist; then the
    // cleaned texts are compared, so "/a/b/../c" still equals "/a/c".
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QStringList TextImages(const QString &html)
{
    // The name runs up to the end of the attribute or of the CSS url().
    static const QRegularExpression reference(QStringLiteral("/img/([^\"'<>()\\s]+)"));
    QStringList names;
    auto it = reference.globalMatch(html);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        // Repeats are dropped and the order of first appearance is kept.
        if (Ident::IsSafeName(name) && !names.contains(name))
            names << name;
    }
    return names;
}

void Record(const QDir &folder, const QByteArray &lid, const QByteArray &cid, const QStringList &images)
{
    const QString key = keyOf(lid, cid);
    QSet<QString> known;
    for (const Line &line : listed(folder))
        if (line.key == key)
            known.insert(line.name);
    QByteArray added;
    for (const QString &name : images)
        if (Ident::IsSafeName(name) && name != ListName() && !known.contains(name)) {
            // Also catches a name repeated within `images` itself.
            known.insert(name);
            added += (key + QLatin1Char('\t') + name).toUtf8() + '\n';
        }
    if (added.isEmpty())
        return;
    // Opening a file does not create its directory. Appending then keeps the other courses' lines.
    folder.mkpath(QStringLiteral("data"));
    QFile file(listPath(folder));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(added);
}

// `neighbours` must hold every other course using the folder, because a file they do not claim
// counts as this course's alone. Claims {a, b} against a neighbour's {b, c} leave a.
QStringList Owned(const QDir &folder, const Course &course, const QVector<Course> &neighbours)
{
    const QVector<Line> list = listed(folder);
    QSet<QString> names = claimed(list, course);
    for (const Course &other : neighbours)
        names.subtract(claimed(list, other));
    QStringList owned;
    for (const QString &name : qAsConst(names))
        if (QFileInfo(folder.filePath(name)).isFile())
            owned << name;
    // QSet has no defined order; sorting makes the result repeatable.
    owned.sort();
    return owned;
}

QStringList Remove(const QDir &folder, const Course &course, const QVector<Course> &neighbours)
{
    QStringList left;
    if (!UsableFolder(folder.path()) || !folder.exists())
        return left;
    // Read before anything is deleted, for forget to filter afterwards.
    const QVector<Line> list = listed(folder);
    for (const QString &path : Owned(folder, course, neighbours))
        if (!QFile::remove(folder.filePath(path)))
            left << path;
    if (QFileInfo::exists(listPath(folder)))
        forget(folder, list, course, !neighbours.isEmpty());
    // rmdir removes only an empty directory, so foreign or undeleted files keep their folder.
    // "data" goes first, as its presence would hold the parent.
    folder.rmdir(QStringLiteral("data"));
    QDir().rmdir(folder.absolutePath());
    return left;
}

} // namespace CourseFiles
