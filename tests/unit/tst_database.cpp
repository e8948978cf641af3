/*
 * Starts the database in a fresh data folder for each case and checks what that leaves in the
 * tables and on disk. The cases cover the first run, the steps chosen by the stored version, the
 * import of a legacy file, damaged or blocked files, and removal. The helpers turn query results
 * and folder contents into string lists, so one comparison covers a whole table. Everything but
 * the legacy fixture uses the default connection, which therefore has to be closed before a test
 * prepares the database a second time or edits its file.
 */
#include "core/database.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// One string per row, its fields joined by "|", with NULL spelled out so that it differs from
// empty text. A failed query gives a single line with the error, so it can't pass for an empty
// table and the message shows in the failed comparison.
QStringList rows(const QString &sql)
{
    QSqlQuery query;
    if (!query.exec(sql))
        return {QStringLiteral("error: ") + query.lastError().text()};
    QStringList out;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Leaves out SQLite's own objects, such as the automatic index behind a primary key. The order is
// by name alone, not by type, which is why index:cues_file stands between two tables in the
// expected list.
QStringList schemaObjects()
{
    return rows(QStringLiteral("SELECT type || ':' || name FROM sqlite_master "
                               "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
}

// Lets go of the database file, so that its bytes can be edited and the next Prepare() opens it
// anew. The handle has to be gone before removeDatabase(), hence the inner block.
void closeDefault()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

// A legacy database holding two courses with every column filled.
void writeLegacy(const QString &path)
{
    {
        // A connection with its own name leaves the default one alone, whether or not that is open
        // at the time.
        QSqlDatabase legacy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        legacy.setDatabaseName(path);
        // QVERIFY returns only from this helper. The test that called it runs on, but is marked as
        // failed.
        QVERIFY(legacy.open());
        QSqlQuery q(legacy);
        QVERIFY(q.exec("CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
                       "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))"));
        // Columns such as data, sync, star and last get real values so that the migration test can
        // tell "not carried over" from "was empty before".
        QVERIFY(q.exec("INSERT INTO courses VALUES (x'0a0b', x'01', 'D1', '{\"name\":\"One\"}', '/c/one', 7, 1, 99)"));
        QVERIFY(q.exec("INSERT INTO courses VALUES (x'0a0b', x'02', 'D2', '{\"name\":\"Two\"}', '/c/two', 8, 1, 98)"));
        legacy.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// The pattern also matches the current tp5.db. Sorted by name, both tp.db and a renamed tp4@… file
// come before it.
QStringList legacyNames(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("tp*.db")}, QDir::Files, QDir::Name);
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Lumora")); }
    void cleanup() { closeDefault(); }

    void firstRunCreatesEverything()
    {
        testutil::DataHome home;
        // The data folder itself is still missing, so Prepare() has to create it before it can
        // open a file there.
        QVERIFY(!QDir(home.appData()).exists());
        QVERIFY(Database::Prepare());
        QVERIFY(QFile::exists(home.appData() + "/tp5.db"));
        // The caption index: its two tables, its index, and the FTS5 table with its shadow tables.
        QCOMPARE(schemaObjects(), QStringList({"table:configs", "table:courses", "table:cuefiles", "table:cues",
                                               "index:cues_file", "table:cuetext", "table:cuetext_config",
                                               "table:cuetext_content", "table:cuetext_data", "table:cuetext_docsize",
                                               "table:cuetext_idx", "table:downloads", "table:metas", "table:progress",
                                               "index:uniq", "table:uploads", "table:users"}));
        QCOMPARE(rows("SELECT key, val FROM configs"), QStringList({"ver|1"}));

        // The unique index keeps one row per course, media item and variant.
        const QString insert = "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'01', x'02', x'03', %1, 10, 'a')";
        QVERIFY(QSqlQuery().exec(insert.arg(0)));
        QVERIFY(!QSqlQuery().exec(insert.arg(0)));
        QVERIFY(QSqlQuery().exec(insert.arg(1)));
        QCOMPARE(rows("SELECT count(*) FROM downloads"), QStringList({"2"}));
    }

    // Which steps run depends on the stored "ver" row; a legacy tp.db is always present.
    void versionRow_data()
    {
        QTest::addColumn<QString>("ver");  // empty: no row at all
        QTest::addColumn<bool>("creates");
        QTest::addColumn<bool>("migrates");
        QTest::newRow("no row") << QString() << true << true;
        QTest::newRow("text counts as 0") << "abc" << true << true;
        QTest::newRow("0") << "0" << true << true;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("2") << "2" << false << false;
        QTest::newRow("-1") << "-1" << false << false;
    }
    void versionRow()
    {
        QFETCH(QString, ver);
        QFETCH(bool, creates);
        QFETCH(bool, migrates);
        testutil::DataHome home;
        QVERIFY(Database::Open());
        Database::Create();
        // The dropped table serves as a marker: it is back after Prepare() only if the creating
        // step ran.
        QVERIFY(QSqlQuery().exec("DROP TABLE uploads"));
        QVERIFY(QSqlQuery().exec("DELETE FROM configs"));
        if (!ver.isEmpty())
            QVERIFY(QSqlQuery().exec(QString("INSERT INTO configs VALUES ('ver', '%1')").arg(ver)));
        closeDefault();
        // Written only now, because Open() has created the data folder by this point.
        writeLegacy(home.appData() + "/tp.db");

        QVERIFY(Database::Prepare());
        QCOMPARE(schemaObjects().contains("table:uploads"), creates);
        // The new database held no courses, so two rows can only have come from the legacy file.
        QCOMPARE(rows("SELECT count(*) FROM courses"), QStringList({migrates ? "2" : "0"}));
        // A migrated file no longer has its old name, while one that was passed over stays where
        // it was.
        QCOMPARE(QFile::exists(home.appData() + "/tp.db"), !migrates);
        if (ver.isEmpty())
            QCOMPARE(rows("SELECT val FROM configs WHERE key='ver'"), QStringList({"1"}));
    }

    void migrationCarriesFourColumnsAndRenames()
    {
        testutil::DataHome home;
        QDir().mkpath(home.appData());
        writeLegacy(home.appData() + "/tp.db");
        QVERIFY(Database::Open());
        Database::Create();
        // A course already present keeps its own row.
        QVERIFY(QSqlQuery().exec("INSERT INTO courses (lid, cid, info) VALUES (x'0a0b', x'02', 'mine')"));

        // The time passed in ends up in the new file name: 21:07:40 gives 21-07, without the
        // seconds. The result is 2 although only one row is added, so the course already present
        // counts too.
        QCOMPARE(Database::Migrate(QDateTime(QDate(2024, 3, 5), QTime(21, 7, 40))), 2);
        // Only lid, cid, info and path are carried over. Course 02 keeps "mine" and even its empty
        // path, so an existing row isn't filled in from the legacy one.
        QCOMPARE(rows("SELECT hex(lid), hex(cid), data, info, path, sync, star, last FROM courses ORDER BY cid"),
                 QStringList({"0A0B|01|NULL|{\"name\":\"One\"}|/c/one|NULL|NULL|NULL",
                              "0A0B|02|NULL|mine|NULL|NULL|NULL|NULL"}));
        QCOMPARE(legacyNames(home.appData()), QStringList({"tp4@2024-03-05-21-07.db", "tp5.db"}));

        // A second start finds no legacy file and changes nothing.
        closeDefault();
        QVERIFY(Database::Prepare());
        QCOMPARE(rows("SELECT count(*) FROM courses"), QStringList({"2"}));
        QCOMPARE(legacyNames(home.appData()), QStringList({"tp4@2024-03-05-21-07.db", "tp5.db"}));
    }

    // A legacy file that cannot be read is neither emptied nor renamed: the next start tries again.
    void unreadableLegacyStays()
    {
        testutil::DataHome home;
        QDir().mkpath(home.appData());
        QFile junk(home.appData() + "/tp.db");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // A file full of "x" lacks the header that every SQLite database starts with, so it can't
        // be read as one.
        junk.write(QByteArray(4096, 'x'));
        junk.close();

        // A legacy file that can't be imported doesn't keep the program's own database from
        // opening.
        QVERIFY(Database::Prepare());
        QCOMPARE(rows("SELECT count(*) FROM courses"), QStringList({"0"}));
        QCOMPARE(legacyNames(home.appData()), QStringList({"tp.db", "tp5.db"}));
        QCOMPARE(QFileInfo(home.appData() + "/tp.db").size(), 4096);
    }

    // The check run ahead on its own thread only ever lets a sound library through: a library
    // with damaged pages is refused as before and left as it was, and a sound one opens.
    void checkAheadTakesOnlyAPass_data()
    {
        QTest::addColumn<bool>("damage");
        QTest::newRow("sound") << false;
        QTest::newRow("zeroed pages") << true;
    }

    void checkAheadTakesOnlyAPass()
    {
        QFETCH(bool, damage);
        testutil::DataHome home;
        const QString path = home.appData() + "/tp5.db";
        QVERIFY(Database::Prepare());
        QSqlQuery fill;
        QVERIFY(fill.exec("CREATE TABLE filler (x)"));
        // Twenty rows of 3000 random bytes make the file at least 60000 bytes long, so the range
        // zeroed below lies well inside it.
        for (int i = 0; i < 20; ++i)
            QVERIFY(fill.exec("INSERT INTO filler VALUES (randomblob(3000))"));
        // Ends the last statement so that it doesn't hold the connection when that is closed.
        fill.finish();
        closeDefault();
        if (damage) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Skips the first 8192 bytes and clears the next 16384. The file header survives, so
            // the file still looks like a database and only a look at its pages can find the
            // damage.
            QVERIFY(file.seek(2 * 4096));
            file.write(QByteArray(4 * 4096, '\0'));
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        // Has to come after the damage and before Prepare(), so that the check sees the same file
        // that is opened next.
        Database::CheckAhead();
        QCOMPARE(Database::Prepare(), !damage);
        if (damage) {
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            // A refused library must stay byte for byte as it was, with no attempt to repair or
            // recreate it.
            QVERIFY(after.readAll() == bytes);
        } else {
            QCOMPARE(rows("SELECT count(*) FROM filler"), QStringList({"20"}));
        }
    }

    void openFailsWhenFileCannotBeOpened()
    {
        testutil::DataHome home;
        QVERIFY(QDir().mkpath(home.appData() + "/tp5.db"));  // a folder where the file should be
        QVERIFY(!Database::Prepare());
    }

    // Prepare() has renamed the legacy file by the time the names are listed, so two remain: the
    // tp4@… file first, then tp5.db. The first name holds the time of the run, which is why it is
    // taken from the list and not written out.
    void removeDeletesOnlyTheDatabase()
    {
        testutil::DataHome home;
        QDir().mkpath(home.appData());
        writeLegacy(home.appData() + "/tp.db");
        QVERIFY(Database::Prepare());
        const QStringList before = legacyNames(home.appData());
        QCOMPARE(before.size(), 2);
        Database::Remove();
        QVERIFY(!QFile::exists(home.appData() + "/tp5.db"));
        QCOMPARE(legacyNames(home.appData()), QStringList({before.first()}));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
