#include "schedule.h"

namespace DownloadWindow {

QDateTime Start(const QDateTime &now, int from)
{
    return QDateTime(now.date(), QTime(from, 0));
}

QDateTime End(const QDateTime &now, int till)
{
    if (till >= 24)
        return QDateTime(now.date().addDays(1), QTime(0, 0));
    return QDateTime(now.date(), QTime(till, 0));
}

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
        state.timerMs = int(now.msecsTo(start.addDays(1))) + 1000;
    return state;
}

} // namespace DownloadWindow
