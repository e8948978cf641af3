#pragma once

#include "coursedesc.h"
#include "cueindex.h"

#include <QString>
#include <QVector>

// What a search query shows of a course page and of the course list, worked out on the
// description's values alone; the pages apply the result to whatever rows they have built.
// Queries come lower-cased from the search field; an empty query shows everything. Pure
// functions; any thread.
namespace CourseSearch {

// Whether a row with these texts stays shown: `name` or `desc` holds `query` (as written,
// no case folding here), or the query is empty.
bool Matches(const QString &query, const QString &name, const QString &desc);

struct Shown
{
    QVector<bool> contents;  // one per Description::contents
    QVector<bool> segments;  // one per Description::segments
    int contentCount = 0;    // how many contents are shown
};

// A content is shown when its lower-cased name or description holds the query. A segment is
// shown when one of its contents is, or its name or description (kept in their own case)
// holds the query.
Shown Match(const CourseDesc::Description &course, const QString &query);

// A place where the query was said: a cue of one of a media content's caption tracks.
struct Said
{
    int content = -1;     // index into Description::contents
    int second = 0;       // where opening it plays from: the first whole second inside the cue
    QString text;         // the cue's text, lines joined by spaces
};
// The index's hits as places in the course: each hit under every media content that lists
// its file, in course order, then by time; a cue said twice at the same second of a content
// (the same words in two of its tracks) once; at most `limit`.
QVector<Said> SaidIn(const CourseDesc::Description &course, const QVector<CueIndex::Hit> &hits, int limit);

// The files of the course's caption tracks, each once, in course order.
QStringList TrackFiles(const CourseDesc::Description &course);

} // namespace CourseSearch
