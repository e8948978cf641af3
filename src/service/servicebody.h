#pragma once

#include <QByteArray>
#include <QtGlobal>

// The binary bodies posted to the course service (docs/protocol.md), byte for byte. Every
// body starts with its type byte and the revision byte 2; identifiers travel as 12-byte
// fields and numbers big-endian. Pure functions; any thread.
namespace ServiceBody {

// Report kinds as ReportQueue::Add takes them; the report's type byte is 109 - kind.
enum Kind { Viewing = -1, ExamResult = -2 };

// An identifier as a 12-byte field: cut to 12 bytes, or zero-padded to 12 when shorter, so
// that the fields after it stay in place.
QByteArray Field12(const QByteArray &id);
// The 8 bytes of a signed 64-bit number, big-endian.
QByteArray Number64(qint64 value);

// Description refresh: 11, 2, lid, cid, sync (signed 64-bit): 34 bytes.
QByteArray Refresh(const QByteArray &lid, const QByteArray &cid, qint64 sync);
// Exam start check: 0x32, 2, lid, exam id: 26 bytes.
QByteArray ExamCheck(const QByteArray &lid, const QByteArray &examId);
// Report: the type byte 109 - kind (110 viewing, 111 exam result), 2, lid, cid, then the
// payload as given: 26 bytes and the payload.
QByteArray Report(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);

// The "x-wait" header value in seconds: a decimal integer; 0 when absent, not a number,
// zero or negative (a wait that never ends is no wait); at most INT_MAX.
int ParseWait(const QByteArray &header);

} // namespace ServiceBody
