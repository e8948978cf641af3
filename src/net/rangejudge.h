#pragma once

#include <QtGlobal>

// How a request for the rest of a file from an offset is judged, free of the network, the
// file and threads: whether a successful reply may be stored, how much of a piece fits, and
// how the transfer ended. Pure functions; any thread. RangeFetch applies them.
namespace RangeJudge {

enum class Outcome {
    Complete,       // the file holds all of its bytes
    CutShort,       // a successful reply that ended cleanly before the file was complete
    Status,         // an HTTP status of 300 or more (the status says which)
    NetworkError,   // the transfer failed: no answer, a cut connection, a time-out
    WriteError,     // the file refused a piece
    RefusedLength,  // a successful reply announcing another length than the file's rest
    Stopped,        // the caller called the transfer off
};

// The outcome's name for the log.
const char *Name(Outcome outcome);

// A 2xx reply to a request from `from` may be stored: its announced length (when it announces
// one) is exactly the rest of a file of `size` bytes. A size of 0 or less is not known: any
// reply fits.
bool Fits(qint64 from, qint64 size, bool announced, qint64 length);

// Bytes of a piece of `available` that may be stored at `at` without passing `size` (0 or
// less: not known, no limit).
qint64 Room(qint64 at, qint64 size, qint64 available);

// What is known when a transfer has ended.
struct Ending
{
    int status = 0;             // HTTP status; 0 without an answer
    bool networkError = false;  // the transfer reported an error
    bool stopped = false;       // called off by the caller
    bool refused = false;       // a 2xx reply that did not fit (Fits)
    bool writeFailed = false;
    qint64 at = 0;              // bytes in the file after the transfer
    qint64 size = 0;            // of the complete file; 0 or less: not known
};
// A write failure comes first, then a stop, a refusal and an HTTP status of 300 or more.
// A 2xx transfer is complete once the file holds `size` bytes (also when the transfer was
// cut after that: the bytes beyond the file are none of it), or, with an unknown size, when
// it ended without an error. A 2xx transfer that ended early is cut short, or a network error
// when it reported one; a transfer without an HTTP status is a network error.
Outcome Judge(const Ending &e);

} // namespace RangeJudge
