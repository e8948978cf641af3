/*
 * Lays out a report as one byte string, cutting or padding both course ids so that the payload
 * begins at offset 26.
 */
#include "reportbody.h"

Q_LOGGING_CATEGORY(lcReport, "lumora.report")

namespace ReportBody {

namespace {

QByteArray field12(const QByteArray &bytes)
{
    QByteArray out = bytes.left(12);
    out.append(QByteArray(12 - out.size(), '\0'));
    return out;
}

} // namespace

QByteArray Build(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload)
{
    QByteArray body;
    // Two leading bytes and two 12-byte ids make 26.
    body.reserve(26 + payload.size());
    body.append(char(109 - kind));
    body.append(char(2));
    body.append(field12(lid));
    body.append(field12(cid));
    body.append(payload);
    return body;
}

} // namespace ReportBody
