/*
 * Reads and writes the `courses` table, one SQL statement per function, each with its own
 * QSqlQuery on the default connection, so the functions share no state but the table. Values are
 * bound by position, so the order of the bind calls has to follow the question marks. List reads
 * the rows without `data`, Read fetches one course with it, and Put and the Set functions change
 * rows. Delete builds on Remove and then clears what two other modules keep for the course.
 */
#include "coursestore.h"

#include "cueindex.h"
#include "progressstore.h"

#include <QSqlQuery>
#include <QVariant>

namespace CourseStore {

QVector<Row> List(QSqlError *error)
{
    QVector<Row> rows;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("SELECT lid, cid, path, info FROM courses ORDER BY last DESC"))) {
        *error = q.lastError();
        return rows;
    }
    while (q.next()) {
        // `data` and `sync` are not selected, so `sync` stays 0 here. Passing such a row to Put
        // would overwrite the stored description and stamp with these blanks.
        Row r;
        r.lid = q.value(0).toByteArray();
        r.cid = q.value(1).toByteArray();
        r.path = q.value(2).toString();
        r.info = q.value(3).toByteArray();
        rows.append(r);
    }
    *error = QSqlError();
    return rows;
}

bool Read(const QByteArray &lid, const QByteArray &cid, Row *row, QSqlError *error)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT info, data, path, sync FROM courses WHERE lid = ? AND cid = ?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    if (!q.exec()) {
        *error = q.lastError();
        return false;
    }
    *error = QSqlError();
    // `error` is already reset here, which tells a missing row from a failed query; `*row` is left
    // untouched.
    if (!q.next())
        return false;
    row->lid = lid;
    row->cid = cid;
    row->info = q.value(0).toByteArray();
    row->data = q.value(1).toByteArray();
    row->path = q.value(2).toString();
    row->sync = q.value(3).toLongLong();
    return true;
}

QString Folder(const QByteArray &lid, const QByteArray &cid)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT path FROM courses WHERE lid=? AND cid=?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool Put(const Row &row, qint64 last, QSqlError *error)
{
    QSqlQuery q;
    // A conflict on (lid, cid) turns the insert into an update that leaves `last` out: a course
    // stored with last 100 and put again with 200 keeps 100. SetLast is what changes it.
    q.prepare(QStringLiteral("INSERT INTO courses (lid, cid, data, info, path, sync, last) VALUES (?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (lid, cid) DO UPDATE SET data = excluded.data, info = excluded.info, "
                             "path = excluded.path, sync = excluded.sync"));
    q.addBindValue(row.lid);
    q.addBindValue(row.cid);
    q.addBindValue(row.data);
    // Bound as a string, so SQLite gets text, while `data` goes in as a blob; SetDescription binds
    // the two the same way.
    q.addBindValue(QString::fromUtf8(row.info));
    q.addBindValue(row.path);
    q.addBindValue(row.sync);
    q.addBindValue(last);
    const bool ok = q.exec();
    *error = ok ? QSqlError() : q.lastError();
    return ok;
}

bool SetDescription(const QByteArray &lid, const QByteArray &cid, const QByteArray &info, const QByteArray &data,
                    qint64 sync)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"));
    q.addBindValue(QString::fromUtf8(info));
    q.addBindValue(data);
    q.addBindValue(sync);
    q.addBindValue(lid);
    q.addBindValue(cid);
    // True means that the statement ran, even when no row matched; the same holds for SetFolder
    // and SetLast.
    return q.exec();
}

bool SetFolder(const QByteArray &lid, const QByteArray &cid, const QString &path)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE courses SET path = ? WHERE lid = ? AND cid = ?"));
    q.addBindValue(path);
    q.addBindValue(lid);
    q.addBindValue(cid);
    return q.exec();
}

bool SetLast(const QByteArray &lid, const QByteArray &cid, qint64 last)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"));
    q.addBindValue(last);
    q.addBindValue(lid);
    q.addBindValue(cid);
    return q.exec();
}

bool Remove(const QByteArray &lid, const QByteArray &cid, QSqlError *error)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM courses WHERE lid=? AND cid=?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    const bool ran = q.exec();
    if (error)
        *error = q.lastError();
    return ran && q.numRowsAffected() > 0;
}

bool Delete(const QByteArray &lid, const QByteArray &cid, QSqlError *error)
{
    if (!Remove(lid, cid, error))
        return false;
    // Reached only when a row was really deleted. What the two Forget calls do does not change the
    // result.
    ProgressStore::Forget(lid, cid);
    CueIndex::Forget(lid, cid);
    return true;
}

} // namespace CourseStore
