#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

// The package user records: one JSON object per lid, kept in the "users" table. Its
// "exams" array lists the exams (24 lower-case hexadecimal digits) the user has passed.
// Reads tell a failure (nothing) apart from no row (an empty object), and no record is
// merged into one that could not be read. Interface thread (default database connection).
namespace UserRecord {

std::optional<QJsonObject> Load(const QByteArray &lid);
bool Store(const QByteArray &lid, const QJsonObject &record);

// `incoming` with every passed exam of both records kept: the stored record's "exams"
// entries that `incoming` lacks are appended.
QJsonObject Merged(const QJsonObject &stored, const QJsonObject &incoming);
// Merges `incoming` into the stored record and stores the result; false, with nothing
// written, when the stored record could not be read.
bool Merge(const QByteArray &lid, const QJsonObject &incoming);

} // namespace UserRecord
