#pragma once

#include "progress.h"

#include <QByteArray>
#include <QHash>
#include <optional>

// The `progress` table: one row per content a learner has begun, keyed by (lid, cid, id):
// the watched stretches of a media item ("spans", Progress::Encode), their share of the item
// in percent ("percent"), whether the content is done ("done", 0 or 1) and when the item was
// last played ("played", milliseconds since the epoch; 0 for a content never played, such as
// a text). Rows are kept by content id, so a description refresh or a re-import with the same
// ids keeps them; Forget removes a course's rows. The only code that reads or writes the table.
// Reads tell a failure (nothing) apart from no row (an empty or default value), and nothing is
// written over a row that could not be read. Interface thread (the default database connection).
namespace ProgressStore {

struct Entry
{
    Progress::Spans spans;
    int percent = 0;
    bool done = false;
    qint64 played = 0;
};

// The course's rows by content id; empty when there are none.
std::optional<QHash<QByteArray, Entry>> Course(const QByteArray &lid, const QByteArray &cid);
// One content's row; a default Entry when there is none.
std::optional<Entry> Read(const QByteArray &lid, const QByteArray &cid, const QByteArray &id);
// Unites `spans` with the stored ones of media item `id` (`duration` seconds) and stores the
// result with its percent; done from Progress::DonePercent on (a done item stays done).
// `played` (when not 0) becomes the item's last-played stamp. Returns the stored entry;
// nothing when the row could not be read (then nothing is written) or written.
std::optional<Entry> AddSpans(const QByteArray &lid, const QByteArray &cid, const QByteArray &id,
                              const Progress::Spans &spans, int duration, qint64 played);
// Marks a content done (a text read for its time); false when the row could not be read or
// written.
bool MarkDone(const QByteArray &lid, const QByteArray &cid, const QByteArray &id);
// The media item of the course played last; "" when none was.
std::optional<QByteArray> Last(const QByteArray &lid, const QByteArray &cid);
// The course's done contents, for the course list's tally.
QSet<QByteArray> DoneIds(const QByteArray &lid, const QByteArray &cid);
// The course list's tally of course (lid, cid): its contents as its stored description lists
// them, done and watched from this table and, for exams, from the user record. {0, 0, 0} when
// the course has no stored description; nothing when a read failed.
std::optional<Progress::Tally> CourseTally(const QByteArray &lid, const QByteArray &cid);
// "Delete Course": every row of the course goes.
bool Forget(const QByteArray &lid, const QByteArray &cid);

} // namespace ProgressStore
