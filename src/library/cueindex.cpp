/*
 * Keeps a searchable copy of caption cues in SQLite and uses file stamps to decide what to read
 * again. Stale lists the changed files, the caller reads them, and Write replaces their cues and
 * stamps; Update does all of this for a single file. A cue is split over two tables joined by its
 * id, so its rows are added and dropped together. Search looks up the expression that MatchQuery
 * builds. Stale, Write, Forget and Search call Ensure before their SQL, so their callers need not.
 */
#include "cueindex.h"

#include "core/log.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace CueIndex {

namespace {

bool failed(const QSqlQuery &q, const char *what)
{
    if (q.lastError().type() == QSqlError::NoError)
        return false;
    qCWarning(lcDb).noquote() << "cue index:" << what << q.lastError().text();
    return true;
}

bool run(QSqlQuery &q, const char *what) { return q.exec() && !failed(q, what); }

// Drops the cues of one file (their words first, found through their ids).
bool dropCues(const QByteArray &lid, const QByteArray &cid, const QString &file)
{
    // `cuetext` holds no course or file, so its rows can be found only through `cues`; deleting
    // from `cues` first would strand them. SQLite may give a freed id to a later cue, which would
    // then collide with the stranded words.
    QSqlQuery words;
    words.prepare(QStringLiteral(
        "DELETE FROM cuetext WHERE rowid IN (SELECT id FROM cues WHERE lid = ? AND cid = ? AND file = ?)"));
    words.addBindValue(lid);
    words.addBindValue(cid);
    words.addBindValue(file);
    QSqlQuery cues;
    cues.prepare(QStringLiteral("DELETE FROM cues WHERE lid = ? AND cid = ? AND file = ?"));
    cues.addBindValue(lid);
    cues.addBindValue(cid);
    cues.addBindValue(file);
    return run(words, "words not dropped") && run(cues, "cues not dropped");
}

// Replaces the index of one file as a step of Write. `cue` and `words` are inserts that Write
// prepares once and that are bound anew for each cue. The first failing statement ends it with
// false, and Write then stops as well.
bool writeOne(const QByteArray &lid, const QByteArray &cid, const Read &read, QSqlQuery &cue, QSqlQuery &words)
{
    if (!dropCues(lid, cid, read.file))
        return false;
    QSqlQuery stamp;
    if (read.stamp.size < 0) {
        stamp.prepare(QStringLiteral("DELETE FROM cuefiles WHERE lid = ? AND cid = ? AND file = ?"));
        stamp.addBindValue(lid);
        stamp.addBindValue(cid);
        stamp.addBindValue(read.file);
        return run(stamp, "file not forgotten");
    }
    stamp.prepare(QStringLiteral("REPLACE INTO cuefiles (lid, cid, file, size, modified) VALUES (?, ?, ?, ?, ?)"));
    stamp.addBindValue(lid);
    stamp.addBindValue(cid);
    stamp.addBindValue(read.file);
    stamp.addBindValue(read.stamp.size);
    stamp.addBindValue(read.stamp.modified);
    if (!run(stamp, "file not stamped"))
        return false;
    for (const Captions::Cue &c : read.track.cues) {
        cue.bindValue(0, lid);
        cue.bindValue(1, cid);
        cue.bindValue(2, read.file);
        cue.bindValue(3, c.start);
        cue.bindValue(4, c.end);
        if (!run(cue, "cue not stored"))
            return false;
        // The id SQLite just gave the cue becomes the rowid of its words; Search joins on it.
        words.bindValue(0, cue.lastInsertId());
        words.bindValue(1, c.text);
        if (!run(words, "words not stored"))
            return false;
    }
    return true;
}

} // namespace

Stamp StampOf(const QString &path)
{
    const QFileInfo info(path);
    // A directory or a missing path yields the default stamp with size -1. An empty file has size
    // 0 and so counts as present.
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void Ensure()
{
    // Databases made before the tables existed get them on first use.
    static const char *const tables[] = {
        "CREATE TABLE IF NOT EXISTS cuefiles (lid BLOB, cid BLOB, file TEXT, size INTEGER, modified INTEGER, "
        "PRIMARY KEY (lid, cid, file))",
        "CREATE TABLE IF NOT EXISTS cues (id INTEGER PRIMARY KEY, lid BLOB, cid BLOB, file TEXT, begins INTEGER, "
        "ends INTEGER)",
        "CREATE INDEX IF NOT EXISTS cues_file ON cues (lid, cid, file)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS cuetext USING fts5 (text)",
    };
    for (const char *statement : tables) {
        QSqlQuery q;
        if (!q.exec(QLatin1String(statement)))
            failed(q, "table not made");
    }
}

QVector<Pending> Stale(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QStringList &files)
{
    Ensure();
    QHash<QString, Stamp> indexed;
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT file, size, modified FROM cuefiles WHERE lid = ? AND cid = ?"));
    q.addBindValue(lid);
    q.addBindValue(cid);
    if (q.exec())
        while (q.next())
            indexed.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2).toLongLong()});
    failed(q, "files not read");

    QVector<Pending> stale;
    for (const QString &file : files) {
        // Indexed with size 500 and now 520, or with another time: stale. Indexed but gone: size
        // -1 differs, so the file is listed and Write forgets it. Not indexed: stale only if it
        // exists.
        const Stamp now = StampOf(folder.filePath(file));
        const auto was = indexed.constFind(file);
        // A file neither there nor indexed needs nothing.
        if (was == indexed.cend() ? now.size >= 0 : *was != now)
            stale.append({file, now});
    }
    return stale;
}

bool Write(const QByteArray &lid, const QByteArray &cid, const QVector<Read> &reads)
{
    if (reads.isEmpty())
        return true;
    Ensure();
    QSqlDatabase db = QSqlDatabase::database();
    // SQLite refuses a BEGIN inside a transaction, so this is false when one is already open. The
    // statements then run inside that one, and commit or rollback is left to whoever began it.
    const bool transaction = db.transaction();
    QSqlQuery cue;
    cue.prepare(QStringLiteral("INSERT INTO cues (lid, cid, file, begins, ends) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery words;
    words.prepare(QStringLiteral("INSERT INTO cuetext (rowid, text) VALUES (?, ?)"));
    bool ok = true;
    for (const Read &read : reads)
        if (!(ok = writeOne(lid, cid, read, cue, words)))
            break;
    if (!transaction)
        return ok;
    if (!ok) {
        // Brings back the old cues together with the old stamps, so Stale lists the changed files
        // again next time.
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        qCWarning(lcDb).noquote() << "cue index: not committed" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool Update(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QString &file)
{
    const QVector<Pending> stale = Stale(lid, cid, folder, {file});
    if (stale.isEmpty())
        return false;
    // The stamp was taken before the read. If the file's size or time changes meanwhile, the
    // stored stamp is already out of date and the next Stale lists the file again.
    Read read{file, stale[0].stamp, {}};
    if (read.stamp.size >= 0)
        read.track = Captions::Read(folder.filePath(file));
    const bool written = Write(lid, cid, {read});
    qCInfo(lcApp).noquote() << "captions indexed" << file << read.track.cues.size() << "cues"
                            << (written ? "" : "(not stored)");
    return written;
}

bool Forget(const QByteArray &lid, const QByteArray &cid)
{
    Ensure();
    QSqlDatabase db = QSqlDatabase::database();
    const bool transaction = db.transaction();
    QSqlQuery words, cues, files;
    words.prepare(QStringLiteral("DELETE FROM cuetext WHERE rowid IN (SELECT id FROM cues WHERE lid = ? AND cid = ?)"));
    cues.prepare(QStringLiteral("DELETE FROM cues WHERE lid = ? AND cid = ?"));
    files.prepare(QStringLiteral("DELETE FROM cuefiles WHERE lid = ? AND cid = ?"));
    for (QSqlQuery *q : {&words, &cues, &files}) {
        q->addBindValue(lid);
        q->addBindValue(cid);
    }
    // The words go first because they are found through `cues`, as in dropCues. `&&` stops at the
    // first failure, and the rollback below undoes the deletes before it.
    const bool ok = run(words, "words not forgotten") && run(cues, "cues not forgotten") &&
                    run(files, "files not forgotten");
    if (!transaction)
        return ok;
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

QString MatchQuery(const QString &query)
{
    QStringList terms;
    // For example, `hel wor"ld -` becomes `"hel"* "wor""ld"*`: the lone dash is skipped, and the
    // space between terms means AND in FTS5. The quotes also keep words such as OR or NEAR from
    // acting as operators.
    for (const QString &word : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (!std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        terms << QLatin1Char('"') + QString(word).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                     QLatin1String("\"*");
    }
    return terms.join(QLatin1Char(' '));
}

QVector<Hit> Search(const QByteArray &lid, const QByteArray &cid, const QString &query, int limit)
{
    QVector<Hit> hits;
    const QString match = MatchQuery(query);
    // SQLite takes a negative LIMIT as no limit, so such values get an empty list here.
    if (match.isEmpty() || limit <= 0)
        return hits;
    Ensure();
    QSqlQuery q;
    q.setForwardOnly(true);
    // `cuetext` before MATCH is the hidden column that FTS5 names after the table, so it works
    // beside the alias t. The match covers the words of all courses; lid and cid narrow it before
    // LIMIT counts.
    q.prepare(QStringLiteral("SELECT c.file, c.begins, c.ends, t.text FROM cuetext t JOIN cues c ON c.id = t.rowid "
                             "WHERE cuetext MATCH ? AND c.lid = ? AND c.cid = ? ORDER BY c.id LIMIT ?"));
    q.addBindValue(match);
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(limit);
    if (q.exec())
        while (q.next())
            hits.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString()});
    failed(q, "search failed");
    return hits;
}

} // namespace CueIndex
