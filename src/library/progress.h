#pragma once

#include "coursedesc.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QVector>

// What a learner has done of a course, free of the database and of widgets: the stretches
// of a media item that were watched (whole seconds, united), how much of the item they
// cover, when an item counts as done, and the course's tally. Pure functions; any thread.
namespace Progress {

// Seconds [start, end) of an item that were played; start < end.
struct Span
{
    int start = 0;
    int end = 0;
    bool operator==(const Span &o) const { return start == o.start && end == o.end; }
};
using Spans = QVector<Span>;

// A media item counts as done once this share of it (percent) was watched.
constexpr int DonePercent = 90;

// `spans` with `add` united in: sorted, without overlaps, touching spans joined. An empty or
// reversed `add` (start >= end) or one starting below 0 leaves the list as it is.
Spans Merge(const Spans &spans, Span add);
// The seconds the spans cover.
int Covered(const Spans &spans);
// The covered share of an item of `duration` seconds, 0…100, rounded down; 0 without a
// duration. Seconds past the duration do not count.
int Percent(const Spans &spans, int duration);

// Stored form: "start-end" pairs separated by commas ("0-20,35-40"). Reading drops every
// pair that does not parse or is empty and unites the rest, so a damaged value reads as the
// stretches that can still be made out.
QByteArray Encode(const Spans &spans);
Spans Decode(const QByteArray &text);

// Follows one playing item's position reports: a report that did not jump and lies at most
// MaxStep seconds after the last one extends the current run to it; any other report starts
// a new run there. Every stretch covered so far is kept in `spans`.
struct Tracker
{
    static constexpr int MaxStep = 10;  // the largest step between two reports at 4× speed, with room
    int last = -1;         // the second reported last; -1 before the first report
    Spans spans;
    bool dirty = false;    // spans grew since the last Taken()

    void Report(int value, bool jumped);
    // Every stretch so far (the store unites it with what it holds), and clears `dirty`.
    Spans Taken();
    void Clear();
};

// How far a course is: `total` counts its media items, texts and exams; `done` those of them
// that are done — a media item or text listed in `doneIds`, an exam passed. `percent` is the
// share of the course behind the learner (rounded down): a done content counts whole, a media
// item not yet done by its watched share in `watched` (id → percent), so that half a video
// already shows on the course's bar.
struct Tally
{
    int done = 0;
    int total = 0;
    int percent = 0;
    bool operator==(const Tally &o) const { return done == o.done && total == o.total && percent == o.percent; }
};
Tally Count(const QVector<CourseDesc::Content> &contents, const QSet<QByteArray> &doneIds,
            const QHash<QByteArray, int> &watched = {});

} // namespace Progress
