/*
 * Exercises the download queue and the course folder lookup against a database on disk, with a new
 * data home for each test row. Before a row runs, init() creates the home and then prepares the
 * database in it; afterwards cleanup() drops the connection first and the home second. The tests
 * share only the default Qt SQL connection, which they also use directly to add course rows or to
 * damage the schema. Entries are flattened to text, so one comparison covers the order of the
 * queue and the fields together.
 */
#include "core/database.h"
#include "downloads/downloadstore.h"
#include "library/coursestore.h"
#include "testutil.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Lid = QByteArray::fromHex("0102030405060708090a0b0c");
const QByteArray Cid = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");

// Eleven fixed bytes plus n as the last one, so ids have 12 bytes like Lid and Cid and differ only
// at the end: mediaId(2) is 5f…5f02. n has to fit in one char.
QByteArray mediaId(int n) { return QByteArray::fromHex("5f5f5f5f5f5f5f5f5f5f5f") + char(n); }

// One line per entry, every field, so that a comparison shows which one differs.
QString text(const DownloadStore::Entry &e)
{
    // The name goes in last on purpose: each chained arg() replaces the lowest marker left in the
    // string, so a name containing "%1" would otherwise swallow a later value.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(e.id)
        .arg(QString::fromLatin1(e.lid.toHex()), QString::fromLatin1(e.cid.toHex()), QString::fromLatin1(e.mid.toHex()))
        .arg(e.low)
        .arg(e.size)
        .arg(e.name);
}

QStringList texts(const QVector<DownloadStore::Entry> &entries)
{
    QStringList out;
    for (const DownloadStore::Entry &e : entries)
        out << text(e);
    return out;
}

void closeDefault()
{
    {
        // The false argument keeps a connection that a test has already closed from being reopened
        // here. The inner block ends the life of the handle before removeDatabase(), because Qt
        // warns about a connection that is still in use and leaves queries on it unusable.
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

} // namespace

// DownloadStore over a real tp5.db made by the application's own schema step.
class TestDownloadStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Lumora")); }

    // Qt Test calls this before every data row, not just once per test function, so damage done by
    // one row of failingDatabase cannot reach the next.
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
    }

    void cleanup()
    {
        // The connection has to go before the home does: the database is still open until then,
        // and the next Prepare() needs the default connection name free.
        closeDefault();
        home.reset();
    }

    // An empty queue is an empty list, not a failure; entries come back with every field,
    // in queue order, and a removed one is gone for List and Read alike.
    void insertListReadRemove()
    {
        const auto empty = DownloadStore::List();
        QVERIFY(empty.has_value());
        QVERIFY(empty->isEmpty());

        // a and b differ only in the variant, which makes them separate entries. c carries the
        // largest 32-bit size and a name with Persian letters and both kinds of quotes, to show
        // that neither is cut or altered on the way through SQL.
        const auto a = DownloadStore::Insert(Lid, Cid, mediaId(1), 0, 1048576, QStringLiteral("Lesson 1"));
        const auto b = DownloadStore::Insert(Lid, Cid, mediaId(1), 1, 300000, QStringLiteral("Lesson 1"));
        const auto c = DownloadStore::Insert(Lid, Cid, mediaId(2), 0, 2147483647, QStringLiteral("درس ۲ – \"x\"'"));
        QVERIFY(a && b && c);
        QVERIFY(*a < *b && *b < *c);

        const QStringList expected = {
            QStringLiteral("%1|0102030405060708090a0b0c|a1a2a3a4a5a6a7a8a9aaabac|5f5f5f5f5f5f5f5f5f5f5f01|0|1048576|Lesson 1").arg(*a),
            QStringLiteral("%1|0102030405060708090a0b0c|a1a2a3a4a5a6a7a8a9aaabac|5f5f5f5f5f5f5f5f5f5f5f01|1|300000|Lesson 1").arg(*b),
            QStringLiteral("%1|0102030405060708090a0b0c|a1a2a3a4a5a6a7a8a9aaabac|5f5f5f5f5f5f5f5f5f5f5f02|0|2147483647|درس ۲ – \"x\"'").arg(*c),
        };
        const auto all = DownloadStore::List();
        QVERIFY(all.has_value());
        QCOMPARE(texts(*all), expected);

        const auto read = DownloadStore::Read(*b);
        QVERIFY(read.has_value());
        QCOMPARE(text(*read), expected[1]);
        // Ids rise with each insertion, so one past the newest belongs to no entry.
        QVERIFY(!DownloadStore::Read(*c + 1).has_value());

        QVERIFY(DownloadStore::Remove(*b));
        // The second removal finds no row and has to report false, so the result tells whether
        // something was really removed.
        QVERIFY(!DownloadStore::Remove(*b));
        QVERIFY(!DownloadStore::Read(*b).has_value());
        QCOMPARE(texts(*DownloadStore::List()), QStringList({expected[0], expected[2]}));

        // Ids are not reused after a removal.
        const auto d = DownloadStore::Insert(Lid, Cid, mediaId(1), 1, 300000, QStringLiteral("Lesson 1"));
        // d repeats the course, item and variant of the removed b, so its success also shows that
        // a removal frees that combination for queueing again.
        QVERIFY(d.has_value());
        QVERIFY(*d > *c);
    }

    // One row per course, item and variant: a second one is refused and the queue stays as it was.
    void duplicateRefused()
    {
        QVERIFY(DownloadStore::Insert(Lid, Cid, mediaId(1), 0, 10, QStringLiteral("a")));
        // Size and name differ from the first entry, yet it is refused: they are not part of the
        // key. The name check below proves that the old row was not overwritten either.
        QVERIFY(!DownloadStore::Insert(Lid, Cid, mediaId(1), 0, 99, QStringLiteral("b")));
        QCOMPARE(DownloadStore::List()->size(), 1);
        QCOMPARE(DownloadStore::List()->first().name, QStringLiteral("a"));
        QVERIFY(DownloadStore::Insert(Lid, Cid, mediaId(1), 1, 10, QStringLiteral("a")));
        // Still 12 bytes, with only the last one changed, so a comparison of a shortened course id
        // would wrongly refuse this entry.
        QVERIFY(DownloadStore::Insert(Lid, Cid.left(11) + 'x', mediaId(1), 0, 10, QStringLiteral("a")));
        QCOMPARE(DownloadStore::List()->size(), 3);
    }

    void courseFolder()
    {
        // The row is written with plain SQL, so the lookup is tested without relying on any
        // CourseStore call that stores courses.
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO courses (lid, cid, path) VALUES (?, ?, ?)"));
        q.addBindValue(Lid);
        q.addBindValue(Cid);
        q.addBindValue(QStringLiteral("/courses/one"));
        QVERIFY(q.exec());
        QCOMPARE(CourseStore::Folder(Lid, Cid), QStringLiteral("/courses/one"));
        // Swapped ids must not match: each one is compared with its own column. An unknown course
        // gives an empty string.
        QCOMPARE(CourseStore::Folder(Cid, Lid), QString());
        QCOMPARE(CourseStore::Folder(Lid, QByteArray()), QString());
    }

    // A database the store cannot use gives "nothing" and false, never an empty list or a
    // made-up entry; what was queued before the damage does not leak through.
    void failingDatabase_data()
    {
        QTest::addColumn<QStringList>("damage");  // statements; empty: the connection is closed
        QTest::newRow("tables dropped") << QStringList({"DROP TABLE downloads", "DROP TABLE courses"});
        // The replacement tables exist and downloads even holds a row, so a store that ignored a
        // failed query could not pass this off as an empty queue.
        QTest::newRow("columns missing")
            << QStringList({"DROP TABLE downloads", "CREATE TABLE downloads (lid BLOB, cid BLOB, mid BLOB)",
                            "INSERT INTO downloads VALUES (x'01', x'02', x'03')", "DROP TABLE courses",
                            "CREATE TABLE courses (lid BLOB, cid BLOB)"});
        QTest::newRow("connection closed") << QStringList();
    }
    void failingDatabase()
    {
        QFETCH(QStringList, damage);
        // Queued while the database still works, so *id is an id that was valid before the damage.
        const auto id = DownloadStore::Insert(Lid, Cid, mediaId(1), 0, 10, QStringLiteral("a"));
        QVERIFY(id.has_value());
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("INSERT INTO courses (lid, cid, path) VALUES (x'01', x'02', '/c')")));
        for (const QString &statement : damage)
            QVERIFY2(q.exec(statement), qPrintable(statement));
        if (damage.isEmpty())
            QSqlDatabase::database().close();

        QVERIFY(!DownloadStore::List().has_value());
        QVERIFY(!DownloadStore::Read(*id).has_value());
        QVERIFY(!DownloadStore::Read(1).has_value());
        QVERIFY(!DownloadStore::Insert(Lid, Cid, mediaId(2), 0, 10, QStringLiteral("b")).has_value());
        QVERIFY(!DownloadStore::Remove(*id));
        QVERIFY(!DownloadStore::Remove(1));
        // A row for exactly this pair was added above, so the empty answer comes from the damage
        // and not from an unknown course.
        QCOMPARE(CourseStore::Folder(QByteArray::fromHex("01"), QByteArray::fromHex("02")), QString());
    }
};

QTEST_GUILESS_MAIN(TestDownloadStore)
#include "tst_download_store.moc"
