/*
 * Converts identifiers between hexadecimal text and bytes, and derives file names and server
 * numbers from them. Normal and MediaFileName both go through ToHex, so their digits come out in
 * lower case. IsSafeName stands apart and tests a given name without changing it.
 */
#include "ident.h"

namespace Ident {

namespace {

int digitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QByteArray FromHex(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // -1 means no digit is waiting for its partner; skipped characters leave a waiting digit in
    // place.
    int high = -1;
    for (const QChar c : text) {
        const int v = digitValue(c);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            // '5' then 'F' gives 5 << 4 | 15, which is 0x5f.
            bytes.append(char(high << 4 | v));
            high = -1;
        }
    }
    return bytes;
}

QString ToHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }

QString Normal(const QString &text) { return ToHex(FromHex(text)); }

QString MediaFileName(const QByteArray &id, Variant variant)
{
    if (id.isEmpty())
        return QString();
    return ToHex(id) + (variant == Variant::Low ? QStringLiteral("L.tarn") : QStringLiteral(".tarn"));
}

QVector<int> Servers(int mask)
{
    if (mask < 1)
        return {0};
    QVector<int> servers;
    for (int n = 0; n <= 9; ++n) {
        // Mask 5 has bits 0 and 2 set and gives {0, 2}; mask 1024 has only bit 10 and gives an
        // empty list.
        if (mask & (1 << n))
            servers.append(n);
    }
    return servers;
}

bool IsSafeName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    if (name == QLatin1String("."))
        return false;
    // The limit counts UTF-8 bytes, not characters: 128 two-byte letters make 256 and are refused.
    if (name.toUtf8().size() > 255)
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f))
            return false;
        if (u == '/' || u == '\\' || u == '?' || u == '#' || u == '%')
            return false;
        // The line and paragraph separators U+2028 and U+2029 are not in the control category, so
        // they are named separately.
        if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace Ident
