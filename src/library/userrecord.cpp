/*
 * Keeps one JSON object per lid as compact text in a database table. Load and Store each make sure
 * the table exists before their query; Merged works on its arguments alone, and Merge runs Load,
 * Merged and Store in that order.
 */
#include "userrecord.h"

#include "core/log.h"
#include "coursedesc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace UserRecord {

namespace {

void ensureTable()
{
    // Databases made before the table existed get it on first use.
    QSqlQuery().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS users (lid BLOB PRIMARY KEY, data BLOB)"));
}

} // namespace

std::optional<QJsonObject> Load(const QByteArray &lid)
{
    ensureTable();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT data FROM users WHERE lid = ?"));
    query.addBindValue(lid);
    if (query.exec() && query.next())
        return CourseDesc::ObjectOf(query.value(0).toByteArray());
    // A query that ran but found no row leaves no error set and goes on to the empty object below.
    if (query.lastError().type() != QSqlError::NoError) {
        qCWarning(lcDb).noquote() << "user record not read:" << query.lastError().text();
        return std::nullopt;
    }
    return QJsonObject();
}

bool Store(const QByteArray &lid, const QJsonObject &record)
{
    ensureTable();
    QSqlQuery query;
    query.prepare(QStringLiteral("REPLACE INTO users (lid, data) VALUES (?, ?)"));
    query.addBindValue(lid);
    query.addBindValue(QJsonDocument(record).toJson(QJsonDocument::Compact));
    if (query.exec())
        return true;
    qCWarning(lcDb).noquote() << "user record not written:" << query.lastError().text();
    return false;
}

QJsonObject Merged(const QJsonObject &stored, const QJsonObject &incoming)
{
    // Other keys come from `incoming` alone: one that only the stored record has is dropped.
    QJsonObject result = incoming;
    QJsonArray exams = CourseDesc::Arr(incoming, QStringLiteral("exams"));
    // The check looks at the growing array, so stored [a, b, a] and incoming [b, c] give [b, c,
    // a].
    for (const QJsonValue &exam : CourseDesc::Arr(stored, QStringLiteral("exams")))
        if (exam.isString() && !exams.contains(exam))
            exams.append(exam);
    if (!exams.isEmpty() || incoming.contains(QStringLiteral("exams")) || stored.contains(QStringLiteral("exams")))
        result.insert(QStringLiteral("exams"), exams);
    return result;
}

bool Merge(const QByteArray &lid, const QJsonObject &incoming)
{
    const std::optional<QJsonObject> stored = Load(lid);
    // A lid without a row loads as an empty object, which still counts as loaded, so its first
    // record is stored.
    return stored && Store(lid, Merged(*stored, incoming));
}

} // namespace UserRecord
