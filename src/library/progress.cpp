/*
 * Turns position reports into a list of watched spans and that list into percentages. Tracker
 * feeds steps of normal playback to Merge, which keeps the list sorted and disjoint; Covered and
 * Percent rely on that to add lengths without counting a second twice. Decode rebuilds its list
 * through Merge too, so stored text in any order comes out in the same form.
 */
#include "progress.h"

#include <QList>
#include <algorithm>

namespace Progress {

// One pass over a sorted list: spans before `add` are copied, those that meet it are absorbed, and
// it is placed before the first span beyond it. Adding 10-20 to 0-10,25-30 grows `add` to 0-20,
// then gives 0-20,25-30.
Spans Merge(const Spans &spans, Span add)
{
    if (add.start < 0 || add.start >= add.end)
        return spans;
    Spans out;
    out.reserve(spans.size() + 1);
    bool placed = false;
    for (const Span &s : spans) {
        // Strict, so a span that ends exactly where `add` starts is joined to it.
        if (s.end < add.start) {
            out.append(s);
        } else if (add.end < s.start) {
            if (!placed) {
                out.append(add);
                placed = true;
            }
            out.append(s);
        } else {
            // Overlapping or touching: the new span swallows it.
            add.start = std::min(add.start, s.start);
            add.end = std::max(add.end, s.end);
        }
    }
    if (!placed)
        out.append(add);
    return out;
}

int Covered(const Spans &spans)
{
    int seconds = 0;
    for (const Span &s : spans)
        seconds += s.end - s.start;
    return seconds;
}

int Percent(const Spans &spans, int duration)
{
    if (duration <= 0)
        return 0;
    // 64 bits keep the multiplication by 100 from overflowing. Each span is clipped first: 35-50
    // of a 40-second item adds 5.
    qint64 seconds = 0;
    for (const Span &s : spans)
        seconds += std::max(0, std::min(s.end, duration) - std::max(s.start, 0));
    return int(std::min<qint64>(100, seconds * 100 / duration));
}

QByteArray Encode(const Spans &spans)
{
    QByteArray text;
    for (const Span &s : spans) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(s.start) + '-' + QByteArray::number(s.end);
    }
    return text;
}

Spans Decode(const QByteArray &text)
{
    Spans spans;
    for (const QByteArray &pair : text.split(',')) {
        const QList<QByteArray> ends = pair.split('-');
        // Empty text splits into one empty piece and ends here, as does a negative start: "-5-10"
        // has three parts.
        if (ends.size() != 2)
            continue;
        bool okStart = false, okEnd = false;
        const int start = ends[0].toInt(&okStart);
        const int end = ends[1].toInt(&okEnd);
        if (okStart && okEnd)
            spans = Merge(spans, {start, end});
    }
    return spans;
}

void Tracker::Report(int value, bool jumped)
{
    if (value < 0)
        return;
    // From 20, a report of 30 adds 20-30; 31, 20 or 15 adds nothing and only moves the start of
    // the run.
    if (!jumped && last >= 0 && value > last && value - last <= MaxStep) {
        spans = Merge(spans, {last, value});
        dirty = true;
    }
    last = value;
}

Spans Tracker::Taken()
{
    dirty = false;
    return spans;
}

void Tracker::Clear()
{
    // The next report then only sets a starting point, so no span bridges the time before and
    // after the reset.
    last = -1;
    spans.clear();
    dirty = false;
}

Tally Count(const QVector<CourseDesc::Content> &contents, const QSet<QByteArray> &doneIds,
            const QHash<QByteArray, int> &watched)
{
    Tally tally;
    // With three contents, one done, one video watched to 50 and one untouched, this reaches 150,
    // and 150 / 3 gives 50 percent.
    qint64 behind = 0;  // in hundredths of a content
    for (const CourseDesc::Content &c : contents) {
        ++tally.total;
        if (c.type == CourseDesc::Exam ? c.passed : doneIds.contains(c.id)) {
            ++tally.done;
            behind += 100;
        } else if (c.type == CourseDesc::Media) {
            behind += qBound(0, watched.value(c.id), 100);
        }
    }
    tally.percent = tally.total > 0 ? int(behind / tally.total) : 0;
    return tally;
}

} // namespace Progress
