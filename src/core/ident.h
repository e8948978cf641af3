#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Item identifiers and the names derived from them: hexadecimal conversion, media file
// names, content-network server lists, and the check that a name from a course
// description may be used as a file name. Pure functions; any thread.
namespace Ident {

// The bytes of a hexadecimal identifier: characters that are not hexadecimal digits are
// skipped, the remaining digits are taken in pairs from the start, and a last digit
// without a partner is dropped. "5F3a…" gives 0x5f 0x3a …; text without digits gives "".
QByteArray FromHex(const QString &text);

// Lower-case hexadecimal, two digits per byte.
QString ToHex(const QByteArray &bytes);

// The form in which identifiers are written back as text: ToHex(FromHex(text)).
QString Normal(const QString &text);

enum class Variant { Full, Low };

// "<hex id>.tarn" for the full-quality file, "<hex id>L.tarn" for the low-complexity one;
// "" when the id has no bytes (such an item has no file).
QString MediaFileName(const QByteArray &id, Variant variant);

// Content-network server numbers of a server mask: 0 to 9, ascending, whose bit is set;
// a mask below 1 counts as server 0 only. Bits above 9 name no server.
QVector<int> Servers(int mask);

// True when a name taken from a course description may be used as a file name inside a
// course folder (images in its "data" folder) and as the last element of a request path.
// Refused: the empty name, "." and "..", any name holding "..", a path separator ('/' or
// '\\'), a control character, '?', '#' or '%', a drive prefix ("C:"), and names longer than
// 255 bytes in UTF-8. Names refused here are never fetched, written or opened.
bool IsSafeName(const QString &name);

} // namespace Ident
