#pragma once

#include <QByteArray>
#include <optional>

// The `metas` table: numbers kept per content id and key. Key 0 holds a media item's resume
// position or an exam's retake stamp (ids never collide: an id names one content). The only
// code that reads or writes the table. Interface thread (the default database connection).
// Reads tell a failure (nothing) apart from no row (0).
namespace MetaStore {

// Seconds into the item where playback goes on; 0 when none is stored.
std::optional<int> Resume(const QByteArray &mediaId);
bool SetResume(const QByteArray &mediaId, int seconds);

// When the exam's retake wait began, seconds since the epoch; 0 when none is stored.
std::optional<qint64> RetakeStamp(const QByteArray &examId);
bool SetRetakeStamp(const QByteArray &examId, qint64 stamp);

} // namespace MetaStore
