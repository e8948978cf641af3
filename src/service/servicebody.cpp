/*
 * Builds request bodies from a two-byte head and fixed-width fields without separators, so that
 * order and width alone tell the fields apart, and reads the wait time from a reply header.
 */
#include "servicebody.h"

#include <QtEndian>

#include <climits>

namespace ServiceBody {

namespace {

constexpr char Revision = 2;
constexpr char RefreshType = 11;
constexpr char ExamCheckType = 0x32;

QByteArray head(char type)
{
    QByteArray body;
    body.append(type);
    body.append(Revision);
    return body;
}

} // namespace

QByteArray Field12(const QByteArray &id) { return id.leftJustified(12, '\0', true); }

QByteArray Number64(qint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Refresh(const QByteArray &lid, const QByteArray &cid, qint64 sync)
{
    return head(RefreshType) + Field12(lid) + Field12(cid) + Number64(sync);
}

QByteArray ExamCheck(const QByteArray &lid, const QByteArray &examId)
{
    return head(ExamCheckType) + Field12(lid) + Field12(examId);
}

QByteArray Report(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload)
{
    QByteArray body = head(char(109 - kind));
    // 26 is the two head bytes plus two 12-byte fields.
    body.reserve(26 + payload.size());
    body.append(Field12(lid));
    body.append(Field12(cid));
    body.append(payload);
    return body;
}

int ParseWait(const QByteArray &header)
{
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return 0;
    int start = text.startsWith('+') || text.startsWith('-') ? 1 : 0;
    if (start == text.size())
        return 0;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return 0;
    if (text.startsWith('-'))
        return 0;
    // Leading zeros go first so that the length test below counts significant digits; the last
    // digit stays, so "000" still reads as 0.
    while (start < text.size() - 1 && text[start] == '0')
        ++start;
    // Ten digits fit 64 bits and are capped below; a longer number could overflow toLongLong,
    // which then returns 0 and would turn a huge wait into none.
    if (text.size() - start > 10)
        return INT_MAX;
    return int(qMin<qint64>(INT_MAX, text.mid(start).toLongLong()));
}

} // namespace ServiceBody
