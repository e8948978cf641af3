#include "schedule.h"

#include <QTime>
#include <algorithm>
#include <limits>

namespace DownloadWindow {

namespace {

constexpr qint64 DayMs = 86400000;

// The local wall-clock reading of instant `ms` (milliseconds since the epoch), counted as
// if it were UTC.
qint64 wall(qint64 ms) { return ms + qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000; }

} // namespace

QDateTime At(const QDate &day, int hour)
{
    const QDate date = hour >= 24 ? day.addDays(1) : day;
    const qint64 target = QDateTime(date, QTime(hour % 24, 0), Qt::UTC).toMSecsSinceEpoch();
    // The offsets a day before and a day after bracket any change of the clock that night.
    const qint64 candidates[] = {target - (wall(target - DayMs) - (target - DayMs)),
                                 target - (wall(target + DayMs) - (target + DayMs))};
    qint64 first = std::numeric_limits<qint64>::max();
    for (const qint64 t : candidates)
        if (wall(t) == target)
            first = std::min(first, t);
    if (first != std::numeric_limits<qint64>::max())
        return QDateTime::fromMSecsSinceEpoch(first);
    // In the gap: the moment the clock jumps past the target.
    qint64 below = std::min(candidates[0], candidates[1]);
    qint64 above = std::max(candidates[0], candidates[1]);
    if (wall(below) >= target || wall(above) < target)
        return QDateTime::fromMSecsSinceEpoch(above);
    while (above - below > 1) {
        const qint64 middle = below + (above - below) / 2;
        (wall(middle) >= target ? above : below) = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(above);
}

QDateTime Start(const QDateTime &now, int from) { return At(now.date(), from); }

QDateTime End(const QDateTime &now, int till) { return At(now.date(), till); }

State Evaluate(const QDateTime &now, int from, int till)
{
    const QDateTime start = Start(now, from);
    const int toStart = int(now.msecsTo(start));
    const int toEnd = int(now.msecsTo(End(now, till)));
    State state;
    state.inside = toStart < 0 && toEnd > 0;
    if (state.inside)
        state.timerMs = toEnd + 1000;
    else if (toStart >= 0)
        state.timerMs = toStart + 1000;
    else
        state.timerMs = int(now.msecsTo(At(now.date().addDays(1), from))) + 1000;
    return state;
}

} // namespace DownloadWindow
