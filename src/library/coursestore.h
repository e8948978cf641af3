#pragma once

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <QVector>

// The `courses` table: one row per course of the library, keyed by (lid, cid). The only code
// that reads or writes it. Interface thread (the default database connection).
namespace CourseStore {

// A row as the library uses it. `info` and `data` are the description's JSON texts.
struct Row
{
    QByteArray lid, cid;
    QByteArray info, data;
    QString path;   // the course folder
    qint64 sync = 0;
};

// Every course, the one opened last first (info and path filled, not data). On failure
// `error` says why and the list is empty.
QVector<Row> List(QSqlError *error);
// Whether the row was read: false with `error` of the no-error type when there is none.
bool Read(const QByteArray &lid, const QByteArray &cid, Row *row, QSqlError *error);
// The course folder; "" when there is no such course or the read failed.
QString Folder(const QByteArray &lid, const QByteArray &cid);
// Inserts the row, or replaces the description, folder and stamp of an existing one;
// `last` is set for a new row only. False with `error` when the write failed.
bool Put(const Row &row, qint64 last, QSqlError *error);
bool SetDescription(const QByteArray &lid, const QByteArray &cid, const QByteArray &info, const QByteArray &data,
                    qint64 sync);
bool SetFolder(const QByteArray &lid, const QByteArray &cid, const QString &path);
// When the course was opened last, milliseconds since the epoch.
bool SetLast(const QByteArray &lid, const QByteArray &cid, qint64 last);
// Whether the row was deleted: false with `error` when the statement failed, false with no
// error when there was no row to delete.
bool Remove(const QByteArray &lid, const QByteArray &cid, QSqlError *error = nullptr);
// "Delete Course": Remove, and once the row is gone the course's progress and the index of
// its captions go too (ProgressStore::Forget, CueIndex::Forget); a course that stays in the library keeps it. The folder and its
// files stay; the course's queued downloads are the download queue's (CourseDeleted).
bool Delete(const QByteArray &lid, const QByteArray &cid, QSqlError *error);

} // namespace CourseStore
