#pragma once

#include <QByteArray>
#include <QLoggingCategory>

// Bodies of the reports posted to the course service, exactly as they are stored in the
// `uploads` table and posted. Pure functions; any thread.
Q_DECLARE_LOGGING_CATEGORY(lcReport)

namespace ReportBody {

enum Kind { Viewing = -1, ExamResult = -2 };

// The type byte 109 - kind (110 viewing, 111 exam result), the byte 2, the course's lid and
// cid (12 bytes each: cut or zero-padded to that length, so the fields stay in place), then
// the payload.
QByteArray Build(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);

} // namespace ReportBody
