/*
 * Stores watching progress per learner, course and content, and builds a course's tally from it.
 * Changes follow one path: Read fetches the entry, the caller alters it in memory, and write()
 * replaces the whole row, so a failed read ends the change before anything is lost. CourseTally
 * joins the rows with the stored description and the user record and leaves the counting to
 * Progress::Count. Failures other than those of DoneIds and the table's creation are logged
 * through failed() or returned to the caller.
 */
#include "progressstore.h"

#include "core/log.h"
#include "coursestore.h"
#include "userrecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ProgressStore {

namespace {

// Runs before each read and delete here. write() does without it because its callers go through
// Read first.
void ensureTable()
{
    // Databases made before the table existed get it on first use.
    QSqlQuery().exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS progress (lid BLOB, cid BLOB, id BLOB, spans BLOB, percent INTEGER, "
        "done INTEGER, played INTEGER, PRIMARY KEY (lid, cid, id))"));
}

// `q` must stand on a row, and the four columns from `first` on must be spans, percent, done,
// played in that order. Course selects the id before them and passes 1; Read passes 0.
Entry entryOf(const QSqlQuery &q, int first)
{
    Entry e;
    e.spans = Progress::Decode(q.value(first).toByteArray());
    e.percent = qBound(0, q.value(first + 1).toInt(), 100);
    e.done = q.value(first + 2).toInt() != 0;
    e.played = q.value(first + 3).toLongLong();
    return e;
}

// Whether a query that was run, and stepped as far as its caller went, failed.
bool failed(const QSqlQuery &q, const char *what)
{
    if (q.lastError().type() == QSqlError::NoError)
        return false;
    qCWarning(lcDb).noquote() << "progress not" << what << q.lastError().text();
    return true;
}

// REPLACE puts a new row in place of the old one, so `e` has to carry every value, including those
// the caller did not change.
bool write(const QByteArray &lid, const QByteArray &cid, const QByteArray &id, const Entry &e)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("REPLACE INTO progress (lid, cid, id, spans, percent, done, played) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(id);
    q.addBindValue(Progress::Encode(e.spans));
    q.addBindValue(e.percent);
    q.addBindValue(e.done ? 1 : 0);
    q.addBindValue(e.played);
    if (q.exec())
        return true;
    failed(q, "written:");
    return false;
}

} // namespace

std::optional<QHash<QByteArray, Entry>> Course(const QByteArray &lid, const QByteArray &cid)
{
    ensureTable();
    QHash<QByteArray, Entry> rows;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT id, spans, percent, done, played FROM progress WHERE lid = ? AND cid = ?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.exec();
    // A query that failed to run is not active, so the loop is skipped. An error while stepping
    // ends the loop as well, and the check below then discards the rows gathered so far.
    while (q.isActive() && q.next())
        rows.insert(q.value(0).toByteArray(), entryOf(q, 1));
    if (failed(q, "read:"))
        return std::nullopt;
    return rows;
}

std::optional<Entry> Read(const QByteArray &lid, const QByteArray &cid, const QByteArray &id)
{
    ensureTable();
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT spans, percent, done, played FROM progress WHERE lid = ? AND cid = ? AND id = ?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(id);
    if (q.exec() && q.next())
        return entryOf(q, 0);
    if (failed(q, "read:"))
        return std::nullopt;
    // No row and no error: the content has not been begun.
    return Entry();
}

// Example: 0-20 is stored and 20-90 comes in for an item of 100 seconds. The spans unite to 0-90,
// the share becomes 90 percent, and that reaches DonePercent, so the entry is done.
std::optional<Entry> AddSpans(const QByteArray &lid, const QByteArray &cid, const QByteArray &id,
                              const Progress::Spans &spans, int duration, qint64 played)
{
    std::optional<Entry> e = Read(lid, cid, id);
    if (!e)
        return std::nullopt;
    for (const Progress::Span &s : spans)
        e->spans = Progress::Merge(e->spans, s);
    // Without a known duration the stored share stays as it was.
    if (duration > 0)
        e->percent = Progress::Percent(e->spans, duration);
    // The old flag is kept in the condition because the share can fall, for instance when a later
    // call brings a longer duration.
    e->done = e->done || e->percent >= Progress::DonePercent;
    if (played != 0)
        e->played = played;
    if (!write(lid, cid, id, *e))
        return std::nullopt;
    return e;
}

bool MarkDone(const QByteArray &lid, const QByteArray &cid, const QByteArray &id)
{
    std::optional<Entry> e = Read(lid, cid, id);
    if (!e)
        return false;
    // The spans and the last-played stamp go back as they were read.
    e->done = true;
    e->percent = 100;
    return write(lid, cid, id, *e);
}

std::optional<QByteArray> Last(const QByteArray &lid, const QByteArray &cid)
{
    ensureTable();
    QSqlQuery q;
    // The condition on `played` leaves out contents that have a row but were never played, such as
    // a text marked done; without it a course with only such rows would return one of them.
    q.prepare(QStringLiteral("SELECT id FROM progress WHERE lid = ? AND cid = ? AND played > 0 "
                             "ORDER BY played DESC LIMIT 1"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    if (q.exec() && q.next())
        return q.value(0).toByteArray();
    if (failed(q, "read:"))
        return std::nullopt;
    return QByteArray();
}

QSet<QByteArray> DoneIds(const QByteArray &lid, const QByteArray &cid)
{
    ensureTable();
    QSet<QByteArray> ids;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT id FROM progress WHERE lid = ? AND cid = ? AND done != 0"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    if (q.exec())
        while (q.next())
            ids.insert(q.value(0).toByteArray());
    return ids;
}

// Needs three sources: the description for the list of contents, the user record for passed exams
// and the progress rows. If the user record or the rows cannot be read there is no tally, since
// counting without them would show too little progress.
std::optional<Progress::Tally> CourseTally(const QByteArray &lid, const QByteArray &cid)
{
    CourseStore::Row row;
    QSqlError error;
    // A false result without an error means that the course has no stored description, which gives
    // the zero tally; with an error the tally is unknown.
    if (!CourseStore::Read(lid, cid, &row, &error))
        return error.type() == QSqlError::NoError ? std::optional<Progress::Tally>(Progress::Tally()) : std::nullopt;
    CourseDesc::ReadOptions options;
    const std::optional<QJsonObject> user = UserRecord::Load(lid);
    const std::optional<QHash<QByteArray, Entry>> rows = Course(lid, cid);
    if (!user || !rows)
        return std::nullopt;
    options.user = *user;
    QSet<QByteArray> done;
    QHash<QByteArray, int> watched;
    for (auto it = rows->cbegin(); it != rows->cend(); ++it) {
        if (it->done)
            done.insert(it.key());
        // Done contents are entered here too. Count looks at the done ids first, so a done media
        // item still counts whole and not by its share.
        watched.insert(it.key(), it->percent);
    }
    return Progress::Count(CourseDesc::Read(row.info, row.data, options).contents, done, watched);
}

bool Forget(const QByteArray &lid, const QByteArray &cid)
{
    ensureTable();
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM progress WHERE lid = ? AND cid = ?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    // Deleting nothing also succeeds, so a course without rows returns true.
    if (q.exec())
        return true;
    failed(q, "forgotten:");
    return false;
}

} // namespace ProgressStore
