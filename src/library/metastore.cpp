#include "metastore.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int MainKey = 0;

qint64 number(const QByteArray &id)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=?"));
    q.addBindValue(id);
    q.addBindValue(MainKey);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

bool setNumber(const QByteArray &id, qint64 value)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(MainKey);
    q.addBindValue(value);
    return q.exec();
}

} // namespace

namespace MetaStore {

int Resume(const QByteArray &mediaId) { return int(number(mediaId)); }
bool SetResume(const QByteArray &mediaId, int seconds) { return setNumber(mediaId, seconds); }
qint64 RetakeStamp(const QByteArray &examId) { return number(examId); }
bool SetRetakeStamp(const QByteArray &examId, qint64 stamp) { return setNumber(examId, stamp); }

} // namespace MetaStore
