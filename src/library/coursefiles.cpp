#include "coursefiles.h"

#include "coursedesc.h"
#include "ident.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

} // namespace CourseFiles
