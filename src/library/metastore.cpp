/*
 * Keeps one number per id under a single key and offers it as two typed pairs of accessors. Both
 * pairs go through number() and setNumber(), which log a database error and hand the failure back
 * to the caller.
 */
#include "metastore.h"

#include "core/log.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int MainKey = 0;

std::optional<qint64> number(const QByteArray &id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=?"));
    q.addBindValue(id);
    q.addBindValue(MainKey);
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    // next() is also false when there is simply no row; only the error type tells that apart from
    // a failure.
    if (q.lastError().type() != QSqlError::NoError) {
        qCWarning(lcDb).noquote() << "metas not read:" << q.lastError().text();
        return std::nullopt;
    }
    return 0;
}

bool setNumber(const QByteArray &id, qint64 value)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(MainKey);
    q.addBindValue(value);
    if (q.exec())
        return true;
    qCWarning(lcDb).noquote() << "metas not written:" << q.lastError().text();
    return false;
}

} // namespace

namespace MetaStore {

std::optional<int> Resume(const QByteArray &mediaId)
{
    const std::optional<qint64> n = number(mediaId);
    // SetResume stores an int, so narrowing loses nothing of a value written through it.
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}
bool SetResume(const QByteArray &mediaId, int seconds) { return setNumber(mediaId, seconds); }
std::optional<qint64> RetakeStamp(const QByteArray &examId) { return number(examId); }
bool SetRetakeStamp(const QByteArray &examId, qint64 stamp) { return setNumber(examId, stamp); }

} // namespace MetaStore
