#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Caption tracks: reading WebVTT and SubRip files through libavformat's demuxers and
// libavcodec's subtitle decoders into plain cues, finding the cues of a moment, and choosing
// the track of an item. Pure functions and values; any thread; no widgets.
namespace Captions {

// A track file is read only up to these bounds; beyond them it is refused with a message.
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
constexpr int MaxCues = 50000;
constexpr int MaxCueChars = 2000;   // a longer cue text is cut at this many characters

// One cue: shown from `start` until before `end` (milliseconds from the start of the media).
// `text` is plain: markup and cue settings are gone, lines are joined by '\n'.
struct Cue
{
    qint64 start = 0;
    qint64 end = 0;
    QString text;
};

// A read track: its cues ordered by start (ties keep file order), or `error`, a short message
// for the learner ("" when the file was read). An empty file reads as an error too.
struct Track
{
    QVector<Cue> cues;
    QString error;
};

// Reads a WebVTT or SubRip file; the format comes from the content (WebVTT starts with
// "WEBVTT" after an optional byte-order mark), not the name. UTF-8 with or without a BOM,
// LF or CRLF lines. Never throws, never crashes on any input.
Track Read(const QString &path);
Track ReadBytes(const QByteArray &bytes);

// Indexes of the cues shown at `ms` (start <= ms < end), in the track's order. Overlapping
// cues are all shown.
QVector<int> At(const Track &track, qint64 ms);
// The cues' texts at `ms`, joined by '\n'; "" when none.
QString TextAt(const Track &track, qint64 ms);

// A track listed by an item ("captions" of a media record).
struct Listed
{
    QString lang;    // BCP 47 tag as written, e.g. "en", "fa-IR"
    QString name;    // shown to the learner
    QString file;    // safe file name in the course's image folder
};

// The track to show for an item, as an index into `tracks`, or -1 for none:
// -1 when `chosen` is empty (captions off) or the item lists no track; else the first track
// whose language is `chosen`, else the first in the interface's language `interfaceLang`,
// else the first track. Languages are compared without case, a tag first as a whole and then
// by its primary subtag ("fa-IR" and "fa" are the same language at the second step).
int Choose(const QVector<Listed> &tracks, const QString &chosen, const QString &interfaceLang);

// The BCP 47 primary tag of an interface language ("English" -> "en", "Farsi" -> "fa",
// "Kurdi" -> "ckb", "Arabic" -> "ar"); "" for others.
QString InterfaceTag(const QString &language);

} // namespace Captions
