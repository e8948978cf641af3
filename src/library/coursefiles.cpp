#include "coursefiles.h"

#include "coursedesc.h"
#include "ident.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace CourseFiles {

namespace {

QStringList listed(const QDir &folder)
{
    QFile file(folder.filePath(QStringLiteral("data/") + ListName()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : file.read(16 << 20).split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (Ident::IsSafeName(name) && name != ListName())
            names << name;
    }
    return names;
}

// The texts of every record, at any depth of "items".
void collectTexts(const QJsonArray &items, QStringList *texts)
{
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

bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    // Another file system: a copy under a temporary name first, so that no partial file is
    // ever left under the final name.
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    if (in.error() != QFile::NoError || !out.commit())
        return false;
    in.close();
    return QFile::remove(from);
}

void removeEmpty(const QDir &folder)
{
    folder.rmdir(QStringLiteral("data"));
    QDir().rmdir(folder.absolutePath());
}

} // namespace

QString ListName() { return QStringLiteral(".lumora-images"); }

bool IsMediaName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{24}L?\\.tarn$"));
    return pattern.match(name).hasMatch();
}

QStringList TextImages(const QString &html)
{
    // The name runs up to the end of the attribute or of the CSS url().
    static const QRegularExpression reference(QStringLiteral("/img/([^\"'<>()\\s]+)"));
    QStringList names;
    auto it = reference.globalMatch(html);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (Ident::IsSafeName(name) && !names.contains(name))
            names << name;
    }
    return names;
}

void Record(const QDir &folder, const QStringList &images)
{
    const QStringList known = listed(folder);
    QByteArray added;
    for (const QString &name : images)
        if (Ident::IsSafeName(name) && name != ListName() && !known.contains(name) &&
            !added.split('\n').contains(name.toUtf8()))
            added += name.toUtf8() + '\n';
    if (added.isEmpty())
        return;
    folder.mkpath(QStringLiteral("data"));
    QFile file(folder.filePath(QStringLiteral("data/") + ListName()));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(added);
}

QStringList Owned(const QDir &folder, const QJsonObject &info, const QJsonArray &data)
{
    QStringList owned;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsMediaName(name))
            owned << name;

    QStringList images = listed(folder);
    images << CourseDesc::Images(data).names;
    const QString cover = CourseDesc::Str(info, QStringLiteral("img"));
    if (Ident::IsSafeName(cover))
        images << cover;
    QStringList texts;
    collectTexts(data, &texts);
    for (const QString &text : texts)
        images << TextImages(text);
    images << ListName();
    QSet<QString> seen;
    for (const QString &name : images) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QString path = QStringLiteral("data/") + name;
        if (QFileInfo(folder.filePath(path)).isFile())
            owned << path;
    }
    return owned;
}

QStringList Remove(const QDir &folder, const QJsonObject &info, const QJsonArray &data)
{
    QStringList left;
    if (folder.path().isEmpty() || !folder.exists())
        return left;
    for (const QString &path : Owned(folder, info, data))
        if (!QFile::remove(folder.filePath(path)))
            left << path;
    removeEmpty(folder);
    return left;
}

QStringList Move(const QDir &from, const QDir &to, const QJsonObject &info, const QJsonArray &data)
{
    QStringList left;
    if (!from.exists() || QFileInfo(from.absolutePath()).canonicalFilePath() == QFileInfo(to.absolutePath()).canonicalFilePath())
        return left;
    if (!to.mkpath(QStringLiteral("data")))
        return Owned(from, info, data);
    for (const QString &path : Owned(from, info, data)) {
        if (QFileInfo::exists(to.filePath(path)) || !moveFile(from.filePath(path), to.filePath(path)))
            left << path;
    }
    removeEmpty(from);
    return left;
}

} // namespace CourseFiles
