#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole numbers read straight from JSON text. QJsonValue keeps every number as a double,
// which rounds integers beyond 2^53 (1700000000123456789 becomes …768); the stamps the
// course service issues are 64-bit, so they are taken from the number token itself.
// Pure functions; any thread.
namespace ExactInt {

// The integer written as the value of `key` in the top-level object of `json`. Only a plain
// integer token counts ("-12", "0", "1700000000123456789"): nullopt for a token with a
// fraction or an exponent, a value outside the signed 64-bit range, a value of another type,
// a missing key and text that is not a JSON object. When the key occurs more than once the
// last occurrence counts, as with QJsonDocument.
std::optional<qint64> Member(const QByteArray &json, const QString &key);

// A plain integer token ("-"? digits, no leading zero) in the signed 64-bit range.
std::optional<qint64> Token(const QByteArray &token);

} // namespace ExactInt
