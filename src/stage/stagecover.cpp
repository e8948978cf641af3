/*
 * Decides whether something that would hide the stage may do so, and holds back at most one cover
 * while an exam runs. Offer gets its verdict from Judge and fills the slot only on Wait; Release
 * empties it.
 */
#include "stagecover.h"

namespace {

int rank(StageCover::Kind kind)
{
    switch (kind) {
    case StageCover::Kind::Blocking:
        return 3;
    case StageCover::Kind::Error:
        return 2;
    case StageCover::Kind::Notice:
        return 1;
    case StageCover::Kind::Picture:
    case StageCover::Kind::View:
        break;
    }
    return 0;
}

} // namespace

StageCover::Verdict StageCover::Judge(Kind kind, bool examRunning)
{
    if (!examRunning)
        return Verdict::Show;
    switch (kind) {
    case Kind::Error:
    case Kind::Notice:
    case Kind::Blocking:
        return Verdict::Wait;
    case Kind::Picture:
        return Verdict::Remember;
    case Kind::View:
        break;
    }
    return Verdict::Refuse;
}

// Equal ranks count as outranking, so a second Notice (1 >= 1) replaces the first, while a Notice
// cannot replace a waiting Error (1 >= 2 fails).
bool StageCover::Outranks(Kind a, Kind b) { return rank(a) >= rank(b); }

StageCover::Verdict StageCover::Offer(const Cover &cover, bool examRunning)
{
    const Verdict verdict = Judge(cover.kind, examRunning);
    if (verdict == Verdict::Wait && (!waiting || Outranks(cover.kind, waiting->kind)))
        waiting = cover;
    return verdict;
}

std::optional<StageCover::Cover> StageCover::Release()
{
    std::optional<Cover> out;
    out.swap(waiting);
    return out;
}
