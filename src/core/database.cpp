#include "database.h"

#include "log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>
#include <initializer_list>
#include <sqlite3.h>
#include <thread>

namespace Database {

namespace {

const char *const LegacyConnection = "tp4";

const char *const Schema[] = {
    "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
    "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
    "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
    "low INTEGER, size INTEGER, name TEXT)",
    "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
    "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
    "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
    "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
    // The package user records (one JSON object per lid), kept beside the courses.
    "CREATE TABLE users (lid BLOB PRIMARY KEY, data BLOB)",
    // What the learner has done of each content (ProgressStore).
    "CREATE TABLE progress (lid BLOB, cid BLOB, id BLOB, spans BLOB, percent INTEGER, done INTEGER, played INTEGER, "
    "PRIMARY KEY (lid, cid, id))",
    // The words said in the courses' caption tracks (CueIndex): each indexed track file with
    // its stamp, each cue, and the FTS5 index of the cue texts (its rowid the cue's id).
    "CREATE TABLE cuefiles (lid BLOB, cid BLOB, file TEXT, size INTEGER, modified INTEGER, "
    "PRIMARY KEY (lid, cid, file))",
    "CREATE TABLE cues (id INTEGER PRIMARY KEY, lid BLOB, cid BLOB, file TEXT, begins INTEGER, ends INTEGER)",
    "CREATE INDEX cues_file ON cues (lid, cid, file)",
    "CREATE VIRTUAL TABLE cuetext USING fts5 (text)",
    "INSERT INTO configs (key, val) VALUES ('ver', '1')",
};

// The columns that each table of the schema must have when it exists.
struct Table
{
    const char *name;
    std::initializer_list<const char *> columns;
};
const Table Tables[] = {
    {"courses", {"lid", "cid", "data", "info", "path", "sync", "star", "last"}},
    {"downloads", {"id", "lid", "cid", "mid", "low", "size", "name"}},
    {"uploads", {"id", "body"}},
    {"metas", {"id", "key", "num", "buf"}},
    {"configs", {"key", "val"}},
    {"users", {"lid", "data"}},
    {"progress", {"lid", "cid", "id", "spans", "percent", "done", "played"}},
    {"cuefiles", {"lid", "cid", "file", "size", "modified"}},
    {"cues", {"id", "lid", "cid", "file", "begins", "ends"}},
};

// The check started by CheckAhead: its thread, the file it reads, and whether the file passed
// (written by the thread, read after joining it). A process that ends before Prepare waits
// for the thread at exit.
struct Ahead
{
    ~Ahead()
    {
        if (thread.joinable())
            thread.join();
    }
    std::thread thread;
    QString path;
    bool passed = false;
} ahead;

// Whether CheckAhead's check of `path` passed; waits for it to end. False when none ran, or
// when it could not tell (the file could not be opened read-only, say): the caller checks.
bool passedAhead(const QString &path)
{
    if (!ahead.thread.joinable())
        return false;
    ahead.thread.join();
    return ahead.passed && ahead.path == path;
}

// Why the open database cannot be used, or "" when it can: a file that is no database or is
// damaged, a table of ours that lacks a column, a file that cannot be written. It only reads:
// a database refused here is left exactly as it was.
QString unusable()
{
    if (!passedAhead(Path())) {
        QSqlQuery check;
        if (!check.exec(QStringLiteral("PRAGMA quick_check")))
            return check.lastError().text();
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("damaged: ") + check.value(0).toString();
    }
    const QSqlDatabase db = QSqlDatabase::database();
    for (const Table &table : Tables) {
        const QSqlRecord record = db.record(QLatin1String(table.name));
        if (record.isEmpty())
            continue;
        for (const char *column : table.columns)
            if (!record.contains(QLatin1String(column)))
                return QStringLiteral("table %1 lacks the column %2").arg(QLatin1String(table.name), QLatin1String(column));
    }
    // A write inside a transaction that is rolled back: SQLite opens a file that it cannot
    // write read-only without saying so, and only a write tells.
    QSqlQuery write;
    if (!write.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return write.lastError().text();
    const bool writable = write.exec(QStringLiteral("CREATE TABLE lumora_write_check (x)"));
    const QString error = write.lastError().text();
    QSqlQuery(QStringLiteral("ROLLBACK"));
    return writable ? QString() : error;
}

// Copies the legacy courses; false when the legacy file cannot be read at all.
bool CopyLegacyCourses(QSqlDatabase &legacy, int &rows)
{
    QSqlQuery select(legacy);
    if (!select.exec(QStringLiteral("SELECT * FROM courses")))
        return false;
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path) VALUES (?, ?, ?, ?)"));
    while (select.next()) {
        const QSqlRecord row = select.record();
        insert.addBindValue(row.value(QStringLiteral("lid")));
        insert.addBindValue(row.value(QStringLiteral("cid")));
        insert.addBindValue(row.value(QStringLiteral("info")));
        insert.addBindValue(row.value(QStringLiteral("path")));
        insert.exec();
        ++rows;
    }
    return true;
}

} // namespace

QString Folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

QString Path() { return Folder() + QStringLiteral("/tp5.db"); }

bool Open()
{
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
                          ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(Path());
    return db.open();
}

std::optional<int> SchemaVersion()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT val FROM configs WHERE key='ver'")) || !query.next())
        return std::nullopt;
    return QString::fromLocal8Bit(query.value(0).toByteArray()).trimmed().toInt();
}

void Create()
{
    for (const char *statement : Schema) {
        QSqlQuery query;
        query.exec(QString::fromLatin1(statement));
    }
}

int Migrate(const QDateTime &now)
{
    const QString folder = QFileInfo(Path()).absolutePath();
    const QString legacyPath = folder + QStringLiteral("/tp.db");
    if (!QFileInfo(legacyPath).isFile())
        return 0;

    int rows = 0;
    bool readable = false;
    {
        QSqlDatabase legacy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LegacyConnection);
        legacy.setDatabaseName(legacyPath);
        legacy.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (legacy.open()) {
            readable = CopyLegacyCourses(legacy, rows);
            legacy.close();
        }
    }
    QSqlDatabase::removeDatabase(LegacyConnection);

    if (readable) {
        const QString renamed = QStringLiteral("tp4@") + now.toString(QStringLiteral("yyyy-MM-dd-hh-mm")) +
                                QStringLiteral(".db");
        QDir(folder).rename(QStringLiteral("tp.db"), renamed);
    }
    return rows;
}

void CheckAhead()
{
    const QString path = Path();
    if (ahead.thread.joinable() || !QFileInfo(path).isFile())
        return;
    ahead.path = path;
    ahead.thread = std::thread([file = QFile::encodeName(path)] {
        sqlite3 *db = nullptr;
        bool passed = false;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            sqlite3_stmt *check = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW) {
                const auto *verdict = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
                passed = verdict && qstrcmp(verdict, "ok") == 0 && sqlite3_step(check) == SQLITE_DONE;
            }
            sqlite3_finalize(check);
        }
        sqlite3_close(db);
        ahead.passed = passed;
    });
}

bool Prepare()
{
    if (!Open())
        return false;
    const QString reason = unusable();
    if (!reason.isEmpty()) {
        qCWarning(lcDb).noquote() << "tp5.db cannot be used:" << reason;
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
        return false;
    }
    const std::optional<int> version = SchemaVersion();
    if (!version || *version == 0) {
        Create();
        Migrate();
    } else if (*version == 1) {
        Migrate();
    }
    return true;
}

void Remove()
{
    const QString path = Path();
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QFile::remove(path);
}

} // namespace Database
