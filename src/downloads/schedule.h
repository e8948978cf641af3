#pragma once

#include <QDate>
#include <QDateTime>

// The daily download window of the download list: hours `from` to `till` of the same
// local day (0 <= from < till <= 24; 24 is the following midnight). No widgets.
//
// Edges are local wall-clock hours, also on the nights the clock changes:
// - an hour the clock skips (spring forward) means the first moment after the gap, so a
//   window whose both edges fall in the gap stays shut that night;
// - an hour the clock shows twice (fall back) means its first occurrence, so each edge is
//   passed once and the window opens and closes once that day.
namespace DownloadWindow {

struct State
{
    bool inside = false; // now lies inside the window; its start itself counts as outside
    int timerMs = 0;     // when the window timer should fire next, in milliseconds from now
};

// The first moment whose local wall-clock time is `hour`:00 of `day` (hour 0..24; 24 is
// 00:00 of the following day), or the first moment after it when the clock skips it.
QDateTime At(const QDate &day, int hour);

// Today's window edges for `now` (local time).
QDateTime Start(const QDateTime &now, int from);
QDateTime End(const QDateTime &now, int till);

// Inside: the timer fires one second after the end. Before today's start: one second
// after the start. After today's end: one second after tomorrow's start. The timer is
// therefore always at least one second and at most a day and a few hours: a second
// evaluation just past an edge never lands on the same edge again.
// Millisecond differences are 32-bit, which a day and a second fit into.
State Evaluate(const QDateTime &now, int from, int till);

} // namespace DownloadWindow
