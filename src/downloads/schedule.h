#pragma once

#include <QDateTime>

// The daily download window of the download list: hours `from` to `till` of the same
// local day (0 <= from < till <= 24; 24 is the following midnight). No widgets.
namespace DownloadWindow {

struct State
{
    bool inside = false; // now lies inside the window; its start itself counts as outside
    int timerMs = 0;     // when the window timer should fire next, in milliseconds from now
};

// Today's window edges for `now` (local time).
QDateTime Start(const QDateTime &now, int from);
QDateTime End(const QDateTime &now, int till);

// Inside: the timer fires one second after the end. Before today's start: one second
// after the start. After today's end: one second after tomorrow's start.
// Millisecond differences are 32-bit, which a day and a second fit into.
State Evaluate(const QDateTime &now, int from, int till);

} // namespace DownloadWindow
