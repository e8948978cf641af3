#pragma once

#include <QByteArray>
#include <QJsonObject>

// The package user records: one JSON object per lid, kept in the "users" table. Its
// "exams" array lists the exams (24 lower-case hexadecimal digits) the user has passed.
// Interface thread (default database connection).
namespace UserRecord {

QJsonObject Load(const QByteArray &lid);
bool Store(const QByteArray &lid, const QJsonObject &record);

// `incoming` with every passed exam of both records kept: the stored record's "exams"
// entries that `incoming` lacks are appended.
QJsonObject Merged(const QJsonObject &stored, const QJsonObject &incoming);
// Merges `incoming` into the stored record and stores the result.
bool Merge(const QByteArray &lid, const QJsonObject &incoming);

} // namespace UserRecord
