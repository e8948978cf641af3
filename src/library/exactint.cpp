/*
 * Finds a key in the top-level object of a JSON text and converts its number digit by digit,
 * without going through a double. Member walks the object with a Scan, compares each name through
 * keyText and steps over other values with skipValue. Token converts the number found. Where the
 * walk meets text it cannot follow, Member gives nullopt.
 */
#include "exactint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

namespace ExactInt {

namespace {

// A cursor over the JSON text; every step stops at the end of the text.
struct Scan
{
    // A reference, so the text has to outlive the Scan.
    const QByteArray &text;
    int at = 0;

    bool end() const { return at >= text.size(); }
    char peek() const { return end() ? '\0' : text.at(at); }
    void space()
    {
        while (!end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++at;
    }
    // A string token including its quotes; false when it does not close.
    bool string(QByteArray *token)
    {
        const int start = at;
        if (peek() != '"')
            return false;
        for (++at; !end(); ++at) {
            const char c = text.at(at);
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not close the string.
                ++at;
            } else if (c == '"') {
                ++at;
                if (token)
                    *token = text.mid(start, at - start);
                return true;
            }
        }
        return false;
    }
    // Any value, nested ones included, without recursion.
    bool skipValue()
    {
        // Counts the open containers in place of recursion. For [1,{"a":2}] it goes 1, 2, 1, 0 and
        // the loop ends after the last bracket; a scalar leaves it at 0 and ends after one round.
        int depth = 0;
        do {
            space();
            const char c = peek();
            if (end())
                return false;
            if (c == '"') {
                if (!string(nullptr))
                    return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++at;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    return false;
                --depth;
                ++at;
            } else {
                // A scalar, or a comma or colon inside a container: up to the next delimiter.
                ++at;
                while (!end() && !QByteArray(",:[]{}\" \t\n\r").contains(peek()))
                    ++at;
            }
        } while (depth > 0);
        return true;
    }
    // The characters a number token may hold.
    QByteArray number()
    {
        const int start = at;
        while (!end() && (QByteArray("+-.eE0123456789").contains(peek())))
            ++at;
        return text.mid(start, at - start);
    }
};

QString keyText(const QByteArray &token)
{
    if (!token.contains('\\'))
        return QString::fromUtf8(token.mid(1, token.size() - 2));
    const QJsonDocument decoded = QJsonDocument::fromJson('[' + token + ']');
    return decoded.array().at(0).toString();
}

} // namespace

std::optional<qint64> Token(const QByteArray &token)
{
    const bool negative = token.startsWith('-');
    const QByteArray digits = negative ? token.mid(1) : token;
    // Refuses an empty token, a lone minus and leading zeros such as 007, but lets 0 and -0
    // through, both giving 0.
    if (digits.isEmpty() || (digits.size() > 1 && digits.at(0) == '0'))
        return std::nullopt;
    // Accumulated towards the negative side, which holds one more value than the positive one.
    qint64 value = 0;
    const qint64 lowest = std::numeric_limits<qint64>::min();
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. With -922337203685477580
        // gathered, a digit 8 gives that same number as the bound and passes, reaching the lowest
        // value; a digit 9 gives -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // Its positive counterpart, 9223372036854775808, does not fit in qint64.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> Member(const QByteArray &json, const QString &key)
{
    Scan s{json};
    s.space();
    if (s.peek() != '{')
        return std::nullopt;
    ++s.at;
    std::optional<qint64> found;
    s.space();
    if (s.peek() == '}')
        return std::nullopt;
    for (;;) {
        s.space();
        QByteArray name;
        if (!s.string(&name))
            return std::nullopt;
        s.space();
        if (s.peek() != ':')
            return std::nullopt;
        ++s.at;
        s.space();
        if (keyText(name) == key) {
            const char c = s.peek();
            if (c == '-' || (c >= '0' && c <= '9')) {
                // number takes in 1.5 or 1e3 whole, so Token refuses it instead of seeing just the
                // 1. Each occurrence of the key overwrites `found`, also with nullopt:
                // {"a":1,"a":"x"} gives nullopt.
                found = Token(s.number());
            } else {
                found = std::nullopt;
                if (!s.skipValue())
                    return std::nullopt;
            }
        } else if (!s.skipValue()) {
            return std::nullopt;
        }
        s.space();
        if (s.peek() == ',') {
            ++s.at;
            continue;
        }
        if (s.peek() == '}')
            return found;
        return std::nullopt;
    }
}

} // namespace ExactInt
