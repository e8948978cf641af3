#pragma once

#include "captions/captions.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QVector>

// The words said in a course's caption tracks, for the course page's search: the cues of
// each track file, kept in the tables `cuefiles` (each indexed file with the size and
// modification time it had), `cues` (each cue's course, file and times) and `cuetext` (an
// SQLite FTS5 index of the cue texts, its rowid the cue's id). No other code names these
// tables. A file is read again only when its size or modification time differ from the
// indexed ones. Course keys (lid, cid) are BLOBs as in the other tables.
//
// Interface thread (the database's connection); Stamp and MatchQuery are pure and may be
// used anywhere.
namespace CueIndex {

// What a track file was like when it was read; size -1: no such file.
struct Stamp
{
    qint64 size = -1;
    qint64 modified = 0;   // milliseconds since the epoch
    bool operator==(const Stamp &o) const { return size == o.size && modified == o.modified; }
    bool operator!=(const Stamp &o) const { return !(*this == o); }
};
Stamp StampOf(const QString &path);

// Makes the tables when the database lacks them (a database made before they existed).
void Ensure();

// Brings the index of one track file (in `folder`, the course's image folder) up to date:
// reads it again when its stamp differs from the indexed one, forgets it when it is gone.
// Returns whether the index changed. Reads on the calling thread: the player itself reads
// tracks elsewhere and writes them with Stale and Write (CueIndexer at a course's opening,
// the stage for the playing item's tracks).
bool Update(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QString &file);

// Of `files` (in `folder`), those whose stamp differs from the indexed one, each with its
// stamp now (Update's first half, for reading the files elsewhere).
struct Pending
{
    QString file;
    Stamp stamp;
};
QVector<Pending> Stale(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QStringList &files);

// One track file as read: its stamp then and what it held.
struct Read
{
    QString file;
    Stamp stamp;
    Captions::Track track;
};
// Replaces the cues of each file by those read, stamped, all in one transaction. A track
// that could not be read keeps its stamp and no cues: it is not read again until it changes.
// A stamp of size -1 forgets the file.
bool Write(const QByteArray &lid, const QByteArray &cid, const QVector<Read> &reads);

// Forgets every cue of the course (the course was deleted).
bool Forget(const QByteArray &lid, const QByteArray &cid);

// The FTS5 expression for what the learner typed: each word quoted (a quote inside doubled)
// and taken as a prefix, all words required. Words without a letter or digit are left out.
// "" when no word is left.
QString MatchQuery(const QString &query);

struct Hit
{
    QString file;
    qint64 start = 0;   // milliseconds
    qint64 end = 0;
    QString text;
};
// The cues of course (lid, cid) that hold every word of `query` (case and diacritics
// ignored), in the order they were indexed (a file's cues by start), at most `limit`.
QVector<Hit> Search(const QByteArray &lid, const QByteArray &cid, const QString &query, int limit);

} // namespace CueIndex
