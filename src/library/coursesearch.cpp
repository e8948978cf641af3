/*
 * Works out what a query leaves shown and where in the course it was said, keeping nothing between
 * calls. Match tests contents first, then the segments that no content has shown. SaidIn turns
 * index hits, which know only their track file, into places by a map from file to contents, then
 * sorts, drops repeats and cuts.
 */
#include "coursesearch.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace CourseSearch {

namespace {

// Where opening a place plays from: the first whole second inside its cue (the transcript's
// rule), or the second it starts in when no whole second falls inside.
int secondOf(const CueIndex::Hit &hit)
{
    // The bound makes the result fit an int. A cue from 2300 to 4100 ms gives 3, as 3000 lies
    // before its end; one from 2300 to 2900 gives 2.
    const qint64 start = qBound<qint64>(0, hit.start, qint64(INT_MAX) * 1000);
    const qint64 up = (start + 999) / 1000;
    return int(up * 1000 < hit.end ? up : start / 1000);
}

} // namespace

bool Matches(const QString &query, const QString &name, const QString &desc)
{
    return query.isEmpty() || name.contains(query) || desc.contains(query);
}

Shown Match(const CourseDesc::Description &course, const QString &query)
{
    Shown shown;
    shown.contents.resize(course.contents.size());
    shown.segments.resize(course.segments.size());
    for (int i = 0; i < course.contents.size(); ++i) {
        const CourseDesc::Content &c = course.contents[i];
        const bool match = Matches(query, c.searchName, c.searchDesc);
        shown.contents[i] = match;
        if (match) {
            ++shown.contentCount;
            // A content without a valid segment still counts as shown.
            if (c.segment >= 0 && c.segment < shown.segments.size())
                shown.segments[c.segment] = true;
        }
    }
    // A segment shown by its own name does not switch its contents on.
    for (int s = 0; s < course.segments.size(); ++s)
        if (!shown.segments[s])
            shown.segments[s] = Matches(query, course.segments[s].name, course.segments[s].desc);
    return shown;
}

QVector<Said> SaidIn(const CourseDesc::Description &course, const QVector<CueIndex::Hit> &hits, int limit)
{
    QHash<QString, QVector<int>> byFile;
    for (int i = 0; i < course.contents.size(); ++i) {
        const CourseDesc::Content &c = course.contents[i];
        if (c.type != CourseDesc::Media)
            continue;
        for (const Captions::Listed &track : c.captions) {
            QVector<int> &list = byFile[track.file];
            // Looking at the last entry is enough to avoid repeats, because i only grows.
            if (list.isEmpty() || list.last() != i)
                list.append(i);
        }
    }
    QVector<Said> said;
    // A hit in a file that no media content lists finds an empty list and is dropped.
    for (const CueIndex::Hit &hit : hits)
        for (int content : byFile.value(hit.file))
            said.append({content, secondOf(hit),
                         QString(hit.text).replace(QLatin1Char('\n'), QLatin1Char(' '))});
    std::stable_sort(said.begin(), said.end(), [](const Said &a, const Said &b) {
        return a.content != b.content ? a.content < b.content : a.second < b.second;
    });
    QSet<QString> seen;
    QVector<Said> out;
    for (const Said &s : said) {
        // Cutting after the sort keeps the earliest places in course order; a limit of 0 gives
        // none.
        if (out.size() >= limit)
            break;
        const QString key = QString::number(s.content) + QLatin1Char(' ') + QString::number(s.second) +
                            QLatin1Char(' ') + s.text;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(s);
    }
    return out;
}

QStringList TrackFiles(const CourseDesc::Description &course)
{
    QStringList files;
    QSet<QString> seen;
    for (const CourseDesc::Content &c : course.contents)
        for (const Captions::Listed &track : c.captions)
            if (!seen.contains(track.file)) {
                seen.insert(track.file);
                files.append(track.file);
            }
    return files;
}

} // namespace CourseSearch
