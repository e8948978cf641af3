/*
 * Decides from plain numbers and flags whether a reply may be stored, how much of a piece fits and
 * how the transfer ended.
 */
#include "rangejudge.h"

namespace RangeJudge {

const char *Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Complete: return "complete";
    case Outcome::CutShort: return "cut short";
    case Outcome::Status: return "status";
    case Outcome::NetworkError: return "network error";
    case Outcome::WriteError: return "write error";
    case Outcome::RefusedLength: return "refused length";
    case Outcome::Stopped: return "stopped";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

bool Fits(qint64 from, qint64 size, bool announced, qint64 length)
{
    return size <= 0 || !announced || (length >= 0 && from + length == size);
}

qint64 Room(qint64 at, qint64 size, qint64 available)
{
    // Also keeps the upper bound below from being less than its lower bound of 0.
    if (available <= 0)
        return 0;
    if (size <= 0)
        return available;
    // A count already past the size makes the difference negative, which becomes 0.
    return qBound<qint64>(0, size - at, available);
}

Outcome Judge(const Ending &e)
{
    if (e.writeFailed)
        return Outcome::WriteError;
    if (e.stopped)
        return Outcome::Stopped;
    if (e.refused)
        return Outcome::RefusedLength;
    if (e.status >= 300)
        return Outcome::Status;
    if (e.status < 200)
        return Outcome::NetworkError;
    if (e.size > 0 && e.at >= e.size)
        return Outcome::Complete;
    if (e.networkError)
        return Outcome::NetworkError;
    // Only a 2xx transfer that ended without an error gets here: 700 of 1000 bytes is cut short,
    // while an unknown size takes the clean end as the end of the file.
    return e.size <= 0 ? Outcome::Complete : Outcome::CutShort;
}

} // namespace RangeJudge
