/*
 * Runs one SQL statement per call on the default database connection and turns rows into entries.
 * List and Read share one column list and one row decoder, so the column order in the first and
 * the indexes in the second have to change together. List keeps a failed statement apart from an
 * empty table: nothing for the one, an empty vector for the other.
 */
#include "downloadstore.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

const QString Columns = QStringLiteral("SELECT id, lid, cid, mid, low, size, name FROM downloads");

DownloadStore::Entry entry(const QSqlQuery &q)
{
    DownloadStore::Entry e;
    e.id = q.value(0).toInt();
    e.lid = q.value(1).toByteArray();
    e.cid = q.value(2).toByteArray();
    e.mid = q.value(3).toByteArray();
    e.low = q.value(4).toInt();
    e.size = q.value(5).toInt();
    e.name = q.value(6).toString();
    return e;
}

} // namespace

namespace DownloadStore {

std::optional<QVector<Entry>> List()
{
    QSqlQuery q;
    if (!q.exec(Columns + QStringLiteral(" ORDER BY id")))
        return std::nullopt;
    QVector<Entry> out;
    while (q.next())
        out.append(entry(q));
    return out;
}

std::optional<Entry> Read(int id)
{
    QSqlQuery q;
    q.prepare(Columns + QStringLiteral(" WHERE id=?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return entry(q);
}

std::optional<int> Insert(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
                          const QString &name)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(mid);
    q.addBindValue(low);
    q.addBindValue(size);
    q.addBindValue(name);
    if (!q.exec())
        return std::nullopt;
    const QVariant id = q.lastInsertId();
    // A driver without an id to report gives an invalid QVariant, which toInt would turn into 0.
    if (!id.isValid())
        return std::nullopt;
    return id.toInt();
}

bool Remove(int id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"));
    q.addBindValue(id);
    // A DELETE that matches no row still succeeds, so the affected count tells whether the id
    // existed.
    return q.exec() && q.numRowsAffected() > 0;
}

} // namespace DownloadStore
