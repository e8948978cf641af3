/*
 * Keeps reports in the database until the service accepts them. Add stores a row and posts it; an
 * accepted answer removes the row, any other starts the shared retry timer, and the timer or a
 * Reached signal posts the waiting rows again. Hold keeps one viewing report aside in its own
 * table until a later viewing report drops it or PostStored moves it into the queue. The posting
 * set keeps a row from being sent twice at once.
 */
#include "reportqueue.h"

#include "service/courseservice.h"
#include "service/servicebody.h"

#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QVector>

Q_LOGGING_CATEGORY(lcReport, "lumora.report")

namespace {

// A fixed id, so REPLACE overwrites the earlier held report instead of adding a second.
constexpr int HeldRow = 1;

// The `uploads` table: id INTEGER PRIMARY KEY, body BLOB (the body exactly as posted); and the
// `held` table: the one report of the run under way, under HeldRow.
namespace Uploads {

bool Run(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qCWarning(lcReport).noquote() << what << q.lastError().text();
    return false;
}

// The new row's id; -1 when it could not be stored. A viewing report also ends the held one,
// in the same transaction.
qint64 Insert(const QByteArray &body, bool endsHeld)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return -1;
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
    insert.addBindValue(body);
    QSqlQuery drop;
    drop.prepare(QStringLiteral("DELETE FROM held"));
    // The order matters: a step runs only when those before it succeeded, and a failure undoes
    // them all, so a viewing report is not queued while the held one stays behind.
    if (!Run(insert, "report not stored:") || (endsHeld && !Run(drop, "held report not dropped:")) || !db.commit()) {
        db.rollback();
        return -1;
    }
    return insert.lastInsertId().toLongLong();
}

// A failed delete is only logged; the row then stays and is sent again with the next round.
void Remove(qint64 row)
{
    QSqlQuery remove;
    remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
    remove.addBindValue(row);
    Run(remove, "report not removed:");
}

QVector<QPair<qint64, QByteArray>> All()
{
    // The rows are copied out first, so one can be removed while postWaiting goes through the
    // list.
    QSqlQuery q(QStringLiteral("SELECT id, body FROM uploads"));
    QVector<QPair<qint64, QByteArray>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
    return rows;
}

void EnsureHeld() { QSqlQuery().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS held (id INTEGER PRIMARY KEY, body BLOB)")); }

bool Hold(const QByteArray &body)
{
    QSqlQuery q;
    if (body.isEmpty()) {
        q.prepare(QStringLiteral("DELETE FROM held"));
    } else {
        q.prepare(QStringLiteral("REPLACE INTO held (id, body) VALUES (?, ?)"));
        q.addBindValue(HeldRow);
        q.addBindValue(body);
    }
    return Run(q, "held report not stored:");
}

// Moves a held report into the queue; the number of reports moved, or -1.
int Release()
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction())
        return -1;
    // This constructor runs the statement at once, so a failure shows in lastError(), checked
    // below. With nothing held it moves 0 rows, which is no error.
    QSqlQuery move(QStringLiteral("INSERT INTO uploads (body) SELECT body FROM held"));
    const int moved = move.numRowsAffected();
    QSqlQuery drop;
    drop.prepare(QStringLiteral("DELETE FROM held"));
    if (move.lastError().type() != QSqlError::NoError || !Run(drop, "held report not moved:") || !db.commit()) {
        db.rollback();
        return -1;
    }
    return moved;
}

} // namespace Uploads

} // namespace

ReportQueue::ReportQueue(CourseService *service, QObject *parent)
    : QObject(parent), service(service), retry(new QTimer(this))
{
    retry->setObjectName(QStringLiteral("retryTimer"));
    retry->setSingleShot(true);
    connect(retry, &QTimer::timeout, this, &ReportQueue::postWaiting);
    connect(service, &CourseService::Reached, this, [this] {
        // The count starts afresh, so the next failure waits one minute again.
        failures = 0;
        retry->stop();
        postWaiting();
    });
    Uploads::EnsureHeld();
}

int ReportQueue::RetryWait(int failures)
{
    constexpr int Minute = 60 * 1000, Most = 30 * Minute;
    // Failures 1 to 5 wait 1, 2, 4, 8 and 16 minutes; from the 6th on the doubling gives 32, cut
    // to 30. The bound also keeps the shift from overflowing.
    const int doublings = qBound(0, failures - 1, 5);
    return qMin(Most, Minute << doublings);
}

void ReportQueue::Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload,
                      bool queueOnly)
{
    const QByteArray body = ServiceBody::Report(kind, lid, cid, payload);
    // Stored before it is posted, so a report whose post gets no answer is still there for a later
    // round.
    const qint64 row = Uploads::Insert(body, kind == ServiceBody::Viewing);
    if (row < 0) {
        qCWarning(lcReport) << "report not stored" << kind;
        return;
    }
    qCInfo(lcReport) << "report stored" << row << "type" << (109 - kind) << "bytes" << body.size();
    if (!queueOnly)
        Post(row, body);
}

bool ReportQueue::Hold(const QByteArray &lid, const QByteArray &cid, const QByteArray &payload)
{
    const bool held = Uploads::Hold(payload.isEmpty() ? QByteArray() : ServiceBody::Report(ServiceBody::Viewing, lid, cid, payload));
    if (held && !payload.isEmpty())
        qCInfo(lcReport) << "report held, bytes" << payload.size();
    return held;
}

void ReportQueue::Post(qint64 row, const QByteArray &body)
{
    if (posting.contains(row))
        return;
    posting.insert(row);
    qCInfo(lcReport) << "report sent" << row;
    service->Report(body, this, [this, row](const CourseService::Answer &answer) {
        // Taken out first whatever the answer, or a failed row could not be posted again.
        posting.remove(row);
        if (answer.Accepted()) {
            accepted(row);
            return;
        }
        qCInfo(lcReport) << "report kept" << row << "error" << answer.error << "status" << answer.status;
        failed(row);
    });
}

void ReportQueue::accepted(qint64 row)
{
    Uploads::Remove(row);
    qCInfo(lcReport) << "report accepted" << row;
}

void ReportQueue::failed(qint64)
{
    // One wait for the whole queue: the posts that fail together count once.
    if (retry->isActive())
        return;
    ++failures;
    retry->start(RetryWait(failures));
    qCInfo(lcReport) << "reports posted again in" << retry->interval() / 1000 << "s";
}

void ReportQueue::PostStored()
{
    const int moved = Uploads::Release();
    // Release gives -1 on failure; the held report then stays where it is and the queued ones are
    // still posted.
    if (moved > 0)
        qCInfo(lcReport) << "held report of an unfinished run queued";
    postWaiting();
}

void ReportQueue::postWaiting()
{
    for (const auto &row : Uploads::All())
        Post(row.first, row.second);
}
