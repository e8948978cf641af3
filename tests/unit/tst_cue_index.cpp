/*
 * Runs the caption index against a real database and caption files in temporary folders. Before
 * each test, init() indexes three files, two for one course and one for another, which gives the
 * seven cues that the row counts refer to. The tests then change files, courses or tables, call
 * the index again and look at the result through hitsOf() and rows(). Both helpers use the default
 * database connection, so it has to be prepared before them and is closed again after each test.
 * The last two tests cover the background indexer and the step that turns hits into places in a
 * course.
 */
#include "core/database.h"
#include "library/coursedesc.h"
#include "library/coursesearch.h"
#include "library/coursestore.h"
#include "library/cueindex.h"
#include "library/cueindexer.h"
#include "testutil.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// The two courses share this lid and differ only in their cid, so a search that ignored the cid
// would also return the hit in other.vtt.
const QByteArray LidA = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");
const QByteArray CidA = QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0");
const QByteArray CidB = QByteArray::fromHex("c1c1c1c1c1c1c1c1c1c1c1c1");

// The inner block ends the life of the QSqlDatabase handle before removeDatabase() runs; Qt warns
// that a connection is still in use when a handle to it remains. Passing false fetches the
// connection without opening it.
void closeDefault()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

// A short write counts as a failure, so a test never goes on with half a caption file. Without a
// valid time the file keeps the one the system gives it.
bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    if (modified.isValid() && !f.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    f.close();
    return true;
}

// Hits as "file@start" joined by spaces.
QString hitsOf(const QByteArray &cid, const QString &query)
{
    QStringList out;
    for (const CueIndex::Hit &h : CueIndex::Search(LidA, cid, query, 100))
        out << h.file + "@" + QString::number(h.start);
    return out.join(' ');
}

// Returns -1 when the query fails, so a missing table can't be taken for an empty one. The table
// name goes into the SQL as it is, since a name can't be bound as a value.
int rows(const QString &table)
{
    QSqlQuery q;
    if (!q.exec("SELECT count(*) FROM " + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Five cues, each there for some of the search rows: a voice tag and bold markup, two plain words,
// quotes with AND and a star, NEAR, and an accent. "light" occurs in the first, second and fourth,
// which start at 1000, 5000 and 13000 ms.
const QByteArray English = "WEBVTT\n\n"
                           "00:01.000 --> 00:03.000\n<v Teacher>Light bends in the <b>LENS</b>\n\n"
                           "00:05.000 --> 00:07.000\nMirrors reflect light\n\n"
                           "00:09.000 --> 00:11.000\nA \"quoted\" word and AND-gates: x*y\n\n"
                           "00:13.000 --> 00:14.000\nStand NEAR light\n\n"
                           "00:15.000 --> 00:16.000\nCafé au lait\n";
// The SRT form: a counter line and a comma before the milliseconds. 00:00:02,000 becomes a start
// of 2000.
const QByteArray Farsi = "1\n00:00:02,000 --> 00:00:04,000\nنور از عدسی می‌گذرد\n";
const QByteArray Other = "WEBVTT\n\n00:30.000 --> 00:31.000\nlight in another course\n";

} // namespace

class TestCueIndex : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Holds the caption files, apart from the data folder with the database, so a test can rewrite
    // or remove them while the connection stays open.
    std::unique_ptr<QTemporaryDir> images;

    QDir folder() const { return QDir(images->path()); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Lumora")); }

    // Update() has to return true here, which means it changed the index: for a file already up to
    // date it returns false, as changedFileIndexedAgain() shows.
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        images = std::make_unique<QTemporaryDir>();
        QVERIFY(images->isValid());
        QVERIFY(writeFile(folder().filePath("en.vtt"), English));
        QVERIFY(writeFile(folder().filePath("fa.srt"), Farsi));
        QVERIFY(writeFile(folder().filePath("other.vtt"), Other));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "fa.srt"));
        QVERIFY(CueIndex::Update(LidA, CidB, folder(), "other.vtt"));
    }

    // The connection is closed before the data folder goes, because the open database file lies in
    // it.
    void cleanup()
    {
        closeDefault();
        home.reset();
        images.reset();
    }

    // An empty string in the second column means that the query finds nothing. Several hits are
    // expected in the order given, here by start time.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("hits");
        QTest::newRow("a word, only this course's") << "light" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        QTest::newRow("case is ignored") << "LiGHT" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        // "Teacher" stands only inside the <v Teacher> tag, so a hit would mean that tags had
        // reached the searched text.
        QTest::newRow("markup is not searched") << "teacher" << "";
        QTest::newRow("a word in bold") << "lens" << "en.vtt@1000";
        QTest::newRow("several words: all of them") << "light mirrors" << "en.vtt@5000";
        QTest::newRow("several words in any order, spaces around") << "  reflect   MIRRORS " << "en.vtt@5000";
        QTest::newRow("a word's start") << "mirr" << "en.vtt@5000";
        QTest::newRow("no such word") << "prism" << "";
        QTest::newRow("diacritics are ignored") << "cafe" << "en.vtt@15000";
        QTest::newRow("Farsi") << "عدسی" << "fa.srt@2000";
        QTest::newRow("a quoted word") << "\"quoted\"" << "en.vtt@9000";
        QTest::newRow("a lone quote") << "\"" << "";
        QTest::newRow("unbalanced quotes") << "\"light" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        QTest::newRow("a star") << "light*" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        QTest::newRow("a star alone") << "*" << "";
        QTest::newRow("AND is a word") << "and" << "en.vtt@9000";
        QTest::newRow("upper-case AND is a word too") << "AND gates" << "en.vtt@9000";
        // As an operator OR would find the three cues with "light". As a word it has to occur as
        // well, and no cue has a word starting with "or".
        QTest::newRow("OR is a word, not either") << "light OR mirrors" << "";
        QTest::newRow("NOT is a word") << "light NOT" << "";
        QTest::newRow("a minus is no exclusion") << "-light" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        // The whole of text:light is quoted as one term, which asks for "text" directly followed
        // by "light". As a column filter it would have found the cues with "light".
        QTest::newRow("a colon is no column") << "text:light" << "";
        QTest::newRow("a word ending in a colon") << "gates:" << "en.vtt@9000";
        // Quoted as one term this asks for "near" followed by "light", which only "Stand NEAR
        // light" has. Left bare, the open bracket would be a syntax error in an FTS5 expression.
        QTest::newRow("NEAR and brackets") << "NEAR(light" << "en.vtt@13000";
        QTest::newRow("a caret") << "^light" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        QTest::newRow("brackets alone") << ")(" << "";
        // Splits into two words: light'; keeps its letters and is searched, while -- has no letter
        // or digit and is left out.
        QTest::newRow("SQL quote and comment") << "light'; --" << "en.vtt@1000 en.vtt@5000 en.vtt@13000";
        QTest::newRow("empty") << "" << "";
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, hits);
        QCOMPARE(hitsOf(CidA, query), hits);
        QCOMPARE(rows("cuetext"), 7);   // nothing was written or dropped by a query
    }

    // Each word becomes an FTS5 string in double quotes, so that operators lose their meaning, and
    // the star after it makes it match the start of a word. Strings side by side all have to
    // match, which is why "light mirrors" finds a single cue.
    void matchQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expression");
        QTest::newRow("words") << "light Mirrors" << "\"light\"* \"Mirrors\"*";
        // Without the C++ escapes, a"b turns into "a""b"*, since a quote inside an FTS5 string is
        // written twice.
        QTest::newRow("quotes doubled") << "a\"b" << "\"a\"\"b\"*";
        QTest::newRow("operators quoted") << "x AND y" << "\"x\"* \"AND\"* \"y\"*";
        QTest::newRow("no letter or digit: left out") << "- * ( \" :" << "";
    }
    void matchQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, expression);
        QCOMPARE(CueIndex::MatchQuery(query), expression);
    }

    // Takes one file through a new time, new words, a new size, unreadable content and then
    // removes another. The steps build on each other: each relies on the time and size that the
    // update before it recorded.
    void changedFileIndexedAgain()
    {
        const QString path = folder().filePath("en.vtt");
        const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-100);
        QVERIFY(writeFile(path, English, then));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));   // its time changed
        QVERIFY(!CueIndex::Update(LidA, CidA, folder(), "en.vtt"));  // nothing changed
        QCOMPARE(CueIndex::Stale(LidA, CidA, folder(), {"en.vtt", "fa.srt"}).size(), 0);

        // Same size, new words, new time.
        QByteArray changed = English;
        // Both words are seven bytes long, so the size stays the same and only the file's time can
        // give the change away.
        changed.replace("Mirrors", "Prisms!");
        QCOMPARE(changed.size(), English.size());
        QVERIFY(writeFile(path, changed, then.addSecs(10)));
        const QVector<CueIndex::Pending> stale = CueIndex::Stale(LidA, CidA, folder(), {"en.vtt", "fa.srt"});
        QCOMPARE(stale.size(), 1);
        QCOMPARE(stale[0].file, QString("en.vtt"));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));
        // The old words have to be gone as well as the new ones found. The row counts of 7 below
        // show that the file's five cues were replaced, not added a second time.
        QCOMPARE(hitsOf(CidA, "mirrors"), QString());
        QCOMPARE(hitsOf(CidA, "prisms"), QString("en.vtt@5000"));
        QCOMPARE(rows("cues"), 7);
        QCOMPARE(rows("cuetext"), 7);

        // Same time, another size.
        QVERIFY(writeFile(path, "WEBVTT\n\n00:01.000 --> 00:02.000\nonly this\n", then.addSecs(10)));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));
        QCOMPARE(hitsOf(CidA, "light"), QString());
        QCOMPARE(hitsOf(CidA, "only"), QString("en.vtt@1000"));

        // A file that no longer reads keeps no cues and is not read again until it changes.
        QVERIFY(writeFile(path, "garbage \xff\xfe", then.addSecs(20)));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));
        QCOMPARE(hitsOf(CidA, "only"), QString());
        // False although the file has no cues: its time and size were recorded with the failed
        // read, so it isn't parsed again at each call.
        QVERIFY(!CueIndex::Update(LidA, CidA, folder(), "en.vtt"));

        // A file gone is forgotten.
        QVERIFY(QFile::remove(folder().filePath("fa.srt")));
        // Forgetting a file also counts as a change, so this returns true.
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "fa.srt"));
        QCOMPARE(hitsOf(CidA, "عدسی"), QString());
        // The unreadable en.vtt keeps its row here, which is what stops it from being read again,
        // but it has no rows in the two tables below.
        QCOMPARE(rows("cuefiles"), 2);   // en.vtt of A, other.vtt of B
        QCOMPARE(rows("cues"), 1);       // B's
        QCOMPARE(rows("cuetext"), 1);
    }

    // Deleting a course through CourseStore has to clear its captions from all three tables while
    // the other course keeps its own.
    void deletedCourseForgotten()
    {
        CourseStore::Row row;
        row.lid = LidA;
        row.cid = CidA;
        row.path = images->path();
        QSqlError error;
        QVERIFY(CourseStore::Put(row, 1, &error));
        QVERIFY(CourseStore::Delete(LidA, CidA, &error));
        QCOMPARE(hitsOf(CidA, "light"), QString());
        QCOMPARE(hitsOf(CidB, "light"), QString("other.vtt@30000"));
        QCOMPARE(rows("cuefiles"), 1);
        QCOMPARE(rows("cues"), 1);
        QCOMPARE(rows("cuetext"), 1);
        // The course's files are read afresh when it comes back.
        QCOMPARE(CueIndex::Stale(LidA, CidA, folder(), {"en.vtt", "fa.srt"}).size(), 2);
    }

    // Dropping the tables stands for a database made before they existed. Update() has to create
    // them itself, as Prepare() isn't called again here.
    void olderDatabaseGetsTheTables()
    {
        for (const char *table : {"cuetext", "cues", "cuefiles"})
            QVERIFY(QSqlQuery().exec(QString("DROP TABLE ") + table));
        QVERIFY(CueIndex::Update(LidA, CidA, folder(), "en.vtt"));
        QCOMPARE(hitsOf(CidA, "mirrors"), QString("en.vtt@5000"));
    }

    void indexerReadsOffTheThread()
    {
        // More files than one batch; some stale, one gone, one unchanged.
        QStringList files{"en.vtt"};
        // Thirty files more than a batch force at least a second one. en.vtt is already indexed
        // and missing.vtt is neither on disk nor in the index, so only the generated files count
        // as read.
        for (int i = 0; i < CueIndexer::Batch + 30; ++i) {
            const QString name = QString("t%1.vtt").arg(i);
            // The second wraps at 50 to remain a valid time: file 129 starts at 129 % 50 = 29 s,
            // hence the 29000 expected below.
            QVERIFY(writeFile(folder().filePath(name),
                              QString("WEBVTT\n\n00:%1.000 --> 00:%1.500\nword%2 common\n").arg(i % 50, 2, 10, QChar('0')).arg(i).toUtf8()));
            files << name;
        }
        files << "missing.vtt";
        CueIndexer indexer;
        QSignalSpy done(&indexer, &CueIndexer::Indexed);
        indexer.Index(LidA, CidA, folder(), files);
        // Index() returns before the files are read. The signal that ends the run arrives through
        // the event loop, which done.wait() turns.
        QVERIFY(indexer.Busy());
        QVERIFY(done.wait(20000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done[0][2].toInt(), CueIndexer::Batch + 30);
        QVERIFY(!indexer.Busy());
        // Relies on Batch being at least 100, as otherwise no file number 129 would be generated.
        QCOMPARE(hitsOf(CidA, "word129"), QString("t129.vtt@29000"));   // the last batch
        QCOMPARE(CueIndex::Search(LidA, CidA, "common", 1000).size(), CueIndexer::Batch + 30);

        // Again: nothing to read.
        indexer.Index(LidA, CidA, folder(), files);
        QVERIFY(!indexer.Busy());
        QCOMPARE(done.count(), 2);
        QCOMPARE(done[1][2].toInt(), 0);

        // A run overtaken by another course's writes nothing of the first.
        for (int i = 0; i < files.size() - 1; ++i)
            QVERIFY(writeFile(folder().filePath(files[i]), "WEBVTT\n\n00:01.000 --> 00:02.000\nfresh\n",
                              QDateTime::currentDateTimeUtc().addSecs(-50)));
        indexer.Index(LidA, CidA, folder(), files);
        indexer.Index(LidA, CidB, folder(), {"other.vtt"});
        QVERIFY(!indexer.Busy());   // B is up to date
        // Turns the event loop so that results of the overtaken run would have time to arrive and
        // be written, if they were not dropped.
        QTest::qWait(200);
        QCOMPARE(hitsOf(CidA, "fresh"), QString());
    }

    // The items are numbered by their place in the list: 0 is the video, 1 the text and 2 the
    // audio. A hit names only a file, so one hit in en.vtt gives a place in both media items that
    // list it.
    void saidIn()
    {
        const QByteArray data = R"([
            {"type":"vid","stat":1,"_id":"01","cdn":[1,0],"name":"One",
             "captions":[{"lang":"en","name":"English","file":"en.vtt"},{"lang":"fa","name":"Farsi","file":"fa.srt"}]},
            {"type":"txt","stat":1,"_id":"02","name":"Text","captions":[{"lang":"en","file":"en.vtt"}]},
            {"type":"aud","stat":1,"_id":"03","cdn":[1,0],"name":"Two",
             "captions":[{"lang":"en","file":"en.vtt"},{"lang":"de","file":"../x.vtt"},{"lang":"fr"}]}
        ])";
        const CourseDesc::Description d = CourseDesc::Read(QByteArray("{}"), data);
        QCOMPARE(d.contents[2].captions.size(), 1);   // unsafe and missing names left out
        QCOMPARE(CourseSearch::TrackFiles(d), QStringList({"en.vtt", "fa.srt"}));

        // Out of order on purpose, since the places come back sorted by item and then by second.
        // The line break in the Farsi cue turns into a space, and none.vtt, which no item lists,
        // gives no place.
        const QVector<CueIndex::Hit> hits{{"en.vtt", 9500, 10000, "b"}, {"en.vtt", 20400, 25000, "c"},
                                          {"fa.srt", 2000, 3000, "line one\nline two"},
                                          {"en.vtt", 1000, 2000, "a"}, {"en.vtt", 1000, 1500, "a"},
                                          {"none.vtt", 1, 2, "x"}};
        QStringList shown;
        for (const CourseSearch::Said &s : CourseSearch::SaidIn(d, hits, 100))
            shown << QString("%1@%2:%3").arg(s.content).arg(s.second).arg(s.text);
        // The text item lists a track but is no media: not a place. "a" at 1 s once per item.
        // A place plays from the first whole second inside its cue (21 s of 20.4–25 s), else
        // from the second it starts in (9 s of 9.5–10 s).
        QCOMPARE(shown.join(" | "),
                 QString("0@1:a | 0@2:line one line two | 0@9:b | 0@21:c | 2@1:a | 2@9:b | 2@21:c"));
        // The limit cuts the places returned: the same hits give seven of them under a limit of
        // 100.
        QCOMPARE(CourseSearch::SaidIn(d, hits, 2).size(), 2);
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop for the waits above
// without needing a display.
QTEST_GUILESS_MAIN(TestCueIndex)
#include "tst_cue_index.moc"
