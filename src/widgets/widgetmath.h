#pragma once

#include <QString>
#include <QVector>

// Arithmetic of the common widgets, kept free of widgets so it can be tested alone.
namespace WidgetMath {

// The ring's arc in sixteenths of a degree for animation phase p (0..2) and the
// animation's current time t in milliseconds; negative angles run clockwise.
struct Arc
{
    int start;
    int span;
};
Arc RingArc(double phase, int timeMs);

// "50%" for 0.5: the progress × 100 rounded half away from zero.
QString Percent(double progress);

// One filled run of the slider track, x from `from` to `to` inclusive.
struct Band
{
    int from;
    int to;
    enum Kind { Track, Fetched, Played } kind;
    bool operator==(const Band &o) const { return from == o.from && to == o.to && kind == o.kind; }
};

// The runs a slider of `width` pixels paints, in painting order: for each chapter piece
// the track, then the fetched part, then the played part over it. Each chapter start B
// (in slider units, scaled to pixels) leaves the gap B − 1..B. Empty runs are left out.
QVector<Band> SliderBands(int width, int value, int maximum, double fetched, const QVector<int> &chapterStarts);

// The chapter whose start is at x (pixels) or left of it: the last one with
// start × (width − 2) / maximum ≤ x; -1 when none.
int ChapterAt(int x, int width, int maximum, const QVector<int> &chapterStarts);

// The highest x (pixels) a press or drag may reach: width × fetched.
double FetchedEdge(int width, double fetched);

} // namespace WidgetMath
