#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

// Request arithmetic of the content network, free of widgets, threads and the network:
// the media fetcher's host rotation, time-outs, back-off and request URL, the download
// worker's request URL, and the playable-until scan over an audio index. Pure functions;
// any thread.
namespace FetchMath {

inline constexpr int Version = 33;  // "v" of every content-network request

// Host number of the fetcher's attempt: 2 × servers[attempt mod S] + ((attempt div S) mod 2),
// so that each server has two host names and successive rounds alternate between them.
// -1 for an empty list.
int HostNumber(const QVector<int> &servers, int attempt);
// Index into the server list used by that attempt; -1 for an empty list.
int ServerIndex(int attempt, int serverCount);
// Transfer time-out of the attempt in milliseconds: 1 s during the first round over every
// host name (2 × S attempts), 2 s during the second, … up to 20 s.
int TimeoutMs(int attempt, int serverCount);
// Back-off round after a failed request; `attempts` counts the request that failed.
// min(attempts div (2 × S), 9); from 5 on the status text names the failure.
int BackoffRound(int attempts, int serverCount);
// Wait before the next request in milliseconds: (round + 1) × 200.
inline int BackoffMs(int round) { return (round + 1) * 200; }
inline bool ShowsFailure(int round) { return round >= 5; }
// The download worker's wait before its retry number `retries` (0 for the first) of a file
// whose answer was refused, cut short, or a repeated 3xx or 400: BackoffMs(retries), at most
// 15 s.
inline int RetryWaitMs(int retries) { return qMin(BackoffMs(qBound(0, retries, 1000)), 15000); }

// A content network whose servers keep offering another file than the one the course
// describes (its stated size is stale): 2xx answers refused for their length (RangeJudge::Fits)
// that agree on where the file they offer ends. MismatchRounds full rounds of them (every
// server asked once a round) end the fetch. Three, because the fetcher's rounds alternate
// between the two host names of each server (HostNumber), so two rounds reach every host
// name, and the third, after a longer back-off, rules out a file being replaced on the servers
// at that moment; with the back-off of the first rounds they take a few seconds. The download
// worker asks one host at a time (the one the network steers to) and counts it as one server.
inline constexpr int MismatchRounds = 3;

struct Mismatch
{
    qint64 end = -1;  // bytes: where the counted answers' file ends; -1 while none is counted
    int count = 0;    // answers offering that end since the last right answer
};
// The count after one answer. offered: the end a 2xx answer's announced length gives
// (offset + Content-Length, RangeFetch::Result::offered; -1 for an answer without one: a
// network error, a time-out, another status, no length); size: the file's size, in bytes, that
// the course states (0 or less: not known, nothing counts). An answer offering `size` (a right
// answer) clears the count; one offering the counted end adds one; one offering another end
// starts the count again at 1; an answer offering nothing leaves the count as it is.
Mismatch CountMismatch(Mismatch m, qint64 offered, qint64 size);
// The fetch ends: `serverCount` servers (at least 1) have offered the same other file
// MismatchRounds times over.
inline bool MismatchEnds(const Mismatch &m, int serverCount)
{
    return m.count >= MismatchRounds * qMax(serverCount, 1);
}

// "http://" + pattern with %1 = host + path + "?bytes=…&r=…&f=…&v=33".
QString FetchUrl(const QString &hostPattern, int host, const QString &path, qint64 bytes, int attempt,
                 int revision);

// The download worker's URL base: "http%1://dl%2." + host name + path (course path + file
// name); the two placeholders stay for DownloadUrl.
QString DownloadBase(const QString &hostName, const QString &path);
// Base with %1 = "s" on odd attempts (HTTPS) and "" on even ones (HTTP), %2 = host number,
// then "?r=…&f=…&v=33&bytes=…".
QString DownloadUrl(const QString &base, int host, int attempt, int format, qint64 bytes);
// Host named by a 3xx status of the content network (its last two digits); -1 otherwise.
int SteeredHost(int status);

// The playable-until scan over the audio stream's index, resumed at `search`.
struct Scan
{
    int seconds = -1;  // playable until, whole seconds
    int search = 0;    // where the next scan starts
};
// bytes: bytes on disk; size: the complete file; duration: whole seconds; count entries
// whose byte offset and timestamp posAt(i) and tsAt(i) give, in time base num/den.
template <class PosAt, class TsAt>
Scan PlayableUntil(qint64 bytes, qint64 size, int duration, int count, int search, int num, int den,
                   PosAt posAt, TsAt tsAt)
{
    Scan s{-1, search};
    if (bytes >= size) {
        s.seconds = duration;
        return s;
    }
    int i = qBound(0, search, count);
    while (i < count && posAt(i) < bytes)
        ++i;
    if (i >= count) {
        s.seconds = duration;
    } else if (i == 0) {
        s.seconds = 0;
    } else {
        s.seconds = int(qint64(num) * tsAt(i - 1) / qMax(den, 1));
        s.search = i;
    }
    return s;
}

} // namespace FetchMath
