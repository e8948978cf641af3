#include "core/database.h"
#include "library/coursestore.h"
#include "library/metastore.h"
#include "library/progress.h"
#include "library/progressstore.h"
#include "library/textclock.h"
#include "library/userrecord.h"
#include "testutil.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using Progress::Span;
using Progress::Spans;

Q_DECLARE_METATYPE(Progress::Spans)

namespace {

const QByteArray Lid = QByteArray::fromHex("0102030405060708090a0b0c");
const QByteArray Cid = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
const QByteArray OtherCid = QByteArray::fromHex("b1b2b3b4b5b6b7b8b9babbbc");

QByteArray itemId(int n) { return QByteArray::fromHex("5f5f5f5f5f5f5f5f5f5f5f") + char(n); }

// Turns `table` into a view over its rows (moved to "<table>_rows") that fails every read
// ("integer overflow", as a damaged or locked file would fail it) but takes every write.
void breakReads(const QString &table, const QString &columns)
{
    const QString rows = table + "_rows";
    for (const QString &sql : {
             QString("ALTER TABLE %1 RENAME TO %2").arg(table, rows),
             QString("CREATE VIEW %1 AS SELECT %2 FROM %3 WHERE abs(-9223372036854775808) > 0").arg(table, columns, rows),
             QString("CREATE TRIGGER %1_write INSTEAD OF INSERT ON %1 BEGIN INSERT OR REPLACE INTO %2 VALUES (NEW.%3); END")
                 .arg(table, rows, QString(columns).replace(", ", ", NEW."))}) {
        QSqlQuery q;
        QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
    }
}

// Makes every write to `table` fail, as a full disk would.
void breakWrites(const QString &table)
{
    QSqlQuery q;
    QVERIFY2(q.exec(QString("CREATE TRIGGER %1_full BEFORE INSERT ON %1 BEGIN SELECT RAISE(FAIL, 'disk full'); END").arg(table)),
             qPrintable(q.lastError().text()));
}

QByteArray cell(const QString &sql)
{
    QSqlQuery q(sql);
    return q.next() ? q.value(0).toByteArray() : QByteArray("<none>");
}

void closeDefault()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

} // namespace

// The union of watched seconds, its stored form, the course tally, and ProgressStore over a
// real tp5.db made by the application's own schema step.
class TestProgress : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Lumora")); }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
    }

    void cleanup()
    {
        closeDefault();
        home.reset();
    }

    void merge_data()
    {
        QTest::addColumn<Spans>("before");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<Spans>("after");
        QTest::newRow("into nothing") << Spans{} << 0 << 20 << Spans{{0, 20}};
        QTest::newRow("before all") << Spans{{10, 20}} << 0 << 5 << Spans{{0, 5}, {10, 20}};
        QTest::newRow("after all") << Spans{{10, 20}} << 30 << 40 << Spans{{10, 20}, {30, 40}};
        QTest::newRow("between") << Spans{{0, 5}, {30, 40}} << 10 << 20 << Spans{{0, 5}, {10, 20}, {30, 40}};
        QTest::newRow("touching joins") << Spans{{0, 10}} << 10 << 15 << Spans{{0, 15}};
        QTest::newRow("touching on the left") << Spans{{10, 20}} << 5 << 10 << Spans{{5, 20}};
        QTest::newRow("inside adds nothing") << Spans{{0, 30}} << 5 << 10 << Spans{{0, 30}};
        QTest::newRow("covers several") << Spans{{2, 4}, {6, 8}, {20, 25}} << 0 << 10 << Spans{{0, 10}, {20, 25}};
        QTest::newRow("bridges two") << Spans{{0, 10}, {20, 30}} << 8 << 22 << Spans{{0, 30}};
        QTest::newRow("overlaps the end") << Spans{{0, 10}, {20, 30}} << 25 << 35 << Spans{{0, 10}, {20, 35}};
        QTest::newRow("empty is refused") << Spans{{0, 10}} << 12 << 12 << Spans{{0, 10}};
        QTest::newRow("reversed is refused") << Spans{{0, 10}} << 30 << 12 << Spans{{0, 10}};
        QTest::newRow("negative is refused") << Spans{{0, 10}} << -5 << 3 << Spans{{0, 10}};
    }
    void merge()
    {
        QFETCH(Spans, before);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(Spans, after);
        QCOMPARE(Progress::Merge(before, {start, end}), after);
    }

    void percent_data()
    {
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("covered");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing") << Spans{} << 40 << 0 << 0;
        QTest::newRow("half") << Spans{{0, 20}} << 40 << 20 << 50;
        QTest::newRow("rounded down") << Spans{{0, 1}} << 3 << 1 << 33;
        QTest::newRow("two stretches") << Spans{{0, 10}, {30, 40}} << 40 << 20 << 50;
        QTest::newRow("whole") << Spans{{0, 40}} << 40 << 40 << 100;
        QTest::newRow("past the end does not count") << Spans{{30, 60}} << 40 << 30 << 25;
        QTest::newRow("no duration") << Spans{{0, 40}} << 0 << 40 << 0;
    }
    void percent()
    {
        QFETCH(Spans, spans);
        QFETCH(int, duration);
        QFETCH(int, covered);
        QFETCH(int, percent);
        QCOMPARE(Progress::Covered(spans), covered);
        QCOMPARE(Progress::Percent(spans, duration), percent);
    }

    // The stored text round-trips; damaged text reads as what can be made out of it.
    void encodeDecode_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Spans>("spans");
        QTest::newRow("empty") << QByteArray() << Spans{};
        QTest::newRow("two") << QByteArray("0-20,35-40") << Spans{{0, 20}, {35, 40}};
        QTest::newRow("unsorted and overlapping") << QByteArray("30-40,0-10,5-12") << Spans{{0, 12}, {30, 40}};
        QTest::newRow("garbage pairs dropped") << QByteArray("x-4,3,-,7-9,10-2,1-2-3") << Spans{{7, 9}};
        QTest::newRow("negative dropped") << QByteArray("-5-3,4-6") << Spans{{4, 6}};
        QTest::newRow("binary") << QByteArray("\x00\xff-\x01", 4) << Spans{};
    }
    void encodeDecode()
    {
        QFETCH(QByteArray, text);
        QFETCH(Spans, spans);
        QCOMPARE(Progress::Decode(text), spans);
        QCOMPARE(Progress::Decode(Progress::Encode(spans)), spans);
    }

    // Reports one second apart at normal speed, a few seconds apart at high speed, and a
    // jump that starts a new stretch; a step too big to be playing counts as a jump.
    void tracker_data()
    {
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<QVector<int>>("jumps");   // indices of reports flagged as jumped
        QTest::addColumn<Spans>("spans");
        QTest::newRow("plain run") << QVector<int>{0, 1, 2, 3, 4, 5} << QVector<int>{} << Spans{{0, 5}};
        QTest::newRow("fast run") << QVector<int>{0, 3, 6, 9, 12} << QVector<int>{} << Spans{{0, 12}};
        QTest::newRow("jump ahead") << QVector<int>{0, 1, 2, 30, 31, 32} << QVector<int>{3} << Spans{{0, 2}, {30, 32}};
        QTest::newRow("jump back over watched")
            << QVector<int>{10, 11, 12, 13, 5, 6, 7, 8, 9, 10, 11} << QVector<int>{4} << Spans{{5, 13}};
        QTest::newRow("resume starts jumped") << QVector<int>{20, 21, 22} << QVector<int>{0} << Spans{{20, 22}};
        QTest::newRow("huge step is no play") << QVector<int>{0, 1, 50, 51} << QVector<int>{} << Spans{{0, 1}, {50, 51}};
        QTest::newRow("backwards without flag") << QVector<int>{10, 11, 3, 4} << QVector<int>{} << Spans{{3, 4}, {10, 11}};
        QTest::newRow("single report") << QVector<int>{7} << QVector<int>{} << Spans{};
    }
    void tracker()
    {
        QFETCH(QVector<int>, values);
        QFETCH(QVector<int>, jumps);
        QFETCH(Spans, spans);
        Progress::Tracker t;
        for (int i = 0; i < values.size(); ++i)
            t.Report(values[i], jumps.contains(i));
        QCOMPARE(t.spans, spans);
        QCOMPARE(t.dirty, !spans.isEmpty());
        t.Taken();
        QVERIFY(!t.dirty);
    }

    void count()
    {
        QVector<CourseDesc::Content> contents(4);
        contents[0].type = CourseDesc::Media;
        contents[0].id = itemId(1);
        contents[1].type = CourseDesc::Text;
        contents[1].id = itemId(2);
        contents[2].type = CourseDesc::Exam;
        contents[2].id = itemId(3);
        contents[2].passed = true;
        contents[3].type = CourseDesc::Exam;
        contents[3].id = itemId(4);
        // An exam's own id in the done list does not make it passed; ids of no content count nothing.
        QCOMPARE(Progress::Count(contents, {itemId(1), itemId(4), itemId(9)}), (Progress::Tally{2, 4, 50}));
        QCOMPARE(Progress::Count(contents, {}), (Progress::Tally{1, 4, 25}));
        // A media item half watched counts half on the bar, not as done; a share stored for a
        // text or an exam counts nothing; a done item counts whole whatever its share.
        const QHash<QByteArray, int> watched{{itemId(1), 50}, {itemId(2), 80}, {itemId(4), 70}};
        QCOMPARE(Progress::Count(contents, {}, watched), (Progress::Tally{1, 4, 37}));
        QCOMPARE(Progress::Count(contents, {itemId(1)}, watched), (Progress::Tally{2, 4, 50}));
    }

    // Stretches written at different times unite; the item turns done at 90 % and stays done;
    // the last played item is the one stamped last; other courses are untouched; Forget
    // removes one course's rows only.
    void storeUnitesAndForgets()
    {
        ProgressStore::Entry e = *ProgressStore::AddSpans(Lid, Cid, itemId(1), {{0, 10}}, 40, 1000);
        QCOMPARE(e.percent, 25);
        QVERIFY(!e.done);
        e = *ProgressStore::AddSpans(Lid, Cid, itemId(1), {{5, 20}}, 40, 2000);
        QCOMPARE(e.spans, (Spans{{0, 20}}));
        QCOMPARE(e.percent, 50);
        ProgressStore::AddSpans(Lid, Cid, itemId(2), {{0, 3}}, 100, 1500);
        QCOMPARE(ProgressStore::Last(Lid, Cid), std::optional<QByteArray>(itemId(1)));

        e = *ProgressStore::AddSpans(Lid, Cid, itemId(1), {{20, 36}}, 40, 0);
        QCOMPARE(e.percent, 90);
        QVERIFY(e.done);
        // A later write with another duration lowers the share, not the done state.
        e = *ProgressStore::AddSpans(Lid, Cid, itemId(1), {}, 80, 0);
        QCOMPARE(e.percent, 45);
        QVERIFY(e.done);
        QCOMPARE(ProgressStore::Read(Lid, Cid, itemId(1))->played, qint64(2000));

        QVERIFY(ProgressStore::MarkDone(Lid, Cid, itemId(3)));
        ProgressStore::AddSpans(Lid, OtherCid, itemId(1), {{0, 5}}, 10, 5000);
        QCOMPARE(ProgressStore::DoneIds(Lid, Cid), (QSet<QByteArray>{itemId(1), itemId(3)}));
        QCOMPARE(ProgressStore::Course(Lid, Cid)->size(), 3);

        QVERIFY(ProgressStore::Forget(Lid, Cid));
        QVERIFY(ProgressStore::Course(Lid, Cid)->isEmpty());
        QVERIFY(ProgressStore::Last(Lid, Cid)->isEmpty());
        QCOMPARE(ProgressStore::Read(Lid, OtherCid, itemId(1))->spans, (Spans{{0, 5}}));
    }

    // The rows are in the file: a new connection (a restart) reads them back.
    void storeSurvivesReopen()
    {
        ProgressStore::AddSpans(Lid, Cid, itemId(1), {{0, 20}}, 40, 1234);
        closeDefault();
        QVERIFY(Database::Prepare());
        const ProgressStore::Entry e = *ProgressStore::Read(Lid, Cid, itemId(1));
        QCOMPARE(e.spans, (Spans{{0, 20}}));
        QCOMPARE(e.percent, 50);
        QCOMPARE(e.played, qint64(1234));
    }

    // A damaged row (spans text, percent out of range) reads without harm and is mended by
    // the next write.
    void damagedRow()
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO progress (lid, cid, id, spans, percent, done, played) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant &v : {QVariant(Lid), QVariant(Cid), QVariant(itemId(1)), QVariant(QByteArray("0-10,zz,-3")),
                                  QVariant(900), QVariant(QStringLiteral("x")), QVariant(QStringLiteral("y"))})
            q.addBindValue(v);
        QVERIFY(q.exec());
        ProgressStore::Entry e = *ProgressStore::Read(Lid, Cid, itemId(1));
        QCOMPARE(e.spans, (Spans{{0, 10}}));
        QCOMPARE(e.percent, 100);
        e = *ProgressStore::AddSpans(Lid, Cid, itemId(1), {{10, 20}}, 40, 10);
        QCOMPARE(e.spans, (Spans{{0, 20}}));
        QCOMPARE(e.percent, 50);
    }

    // A database made before the table existed gets it on first use.
    void olderDatabase()
    {
        QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE progress")));
        QVERIFY(ProgressStore::Course(Lid, Cid)->isEmpty());
        ProgressStore::AddSpans(Lid, Cid, itemId(1), {{0, 4}}, 8, 1);
        QCOMPARE(ProgressStore::Read(Lid, Cid, itemId(1))->percent, 50);
    }

    // The list's tally reads the stored description and the user record.
    void courseTally()
    {
        const QByteArray info = R"({"_id":"a1a2a3a4a5a6a7a8a9aaabac","name":"C"})";
        const QByteArray data = R"([
            {"type":"vid","stat":1,"_id":"5f5f5f5f5f5f5f5f5f5f5f01","name":"v","time":40000,"size":[100,0],"cdn":[1,0]},
            {"type":"seg","stat":1,"name":"s"},
            {"type":"txt","stat":1,"_id":"5f5f5f5f5f5f5f5f5f5f5f02","name":"t","text":"x"},
            {"type":"txt","stat":0,"_id":"5f5f5f5f5f5f5f5f5f5f5f05","name":"hidden","text":"x"},
            {"type":"exm","stat":1,"_id":"5f5f5f5f5f5f5f5f5f5f5f03","name":"e","exam":{"mark":50},"items":[]}])";
        CourseStore::Row row;
        row.lid = Lid;
        row.cid = Cid;
        row.info = info;
        row.data = data;
        QSqlError error;
        QVERIFY(CourseStore::Put(row, 1, &error));
        const Progress::Tally none = *ProgressStore::CourseTally(Lid, Cid);
        QVERIFY2(none.total == 3, qPrintable(QString::number(none.total)));
        QCOMPARE(none.done, 0);
        ProgressStore::AddSpans(Lid, Cid, itemId(1), {{0, 20}}, 40, 1);
        QCOMPARE(ProgressStore::CourseTally(Lid, Cid), std::optional<Progress::Tally>(Progress::Tally{0, 3, 16}));
        ProgressStore::AddSpans(Lid, Cid, itemId(1), {{20, 38}}, 40, 1);
        UserRecord::Store(Lid, QJsonObject{{QStringLiteral("exams"), QJsonArray{QStringLiteral("5f5f5f5f5f5f5f5f5f5f5f03")}}});
        QCOMPARE(ProgressStore::CourseTally(Lid, Cid), std::optional<Progress::Tally>(Progress::Tally{2, 3, 66}));
        QCOMPARE(ProgressStore::CourseTally(Lid, OtherCid), std::optional<Progress::Tally>(Progress::Tally{}));
    }

    // A read that fails is told apart from "nothing stored", and nothing is merged into it:
    // the stored progress, the user record's passed exams and the resume position stay as
    // they were. Before, a failed read counted as an empty row and the next write replaced
    // the stored one with the new part alone.
    void failedReadIsNotNothing_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("progress") << "progress";
        QTest::newRow("user record") << "users";
        QTest::newRow("resume position") << "metas";
    }
    void failedReadIsNotNothing()
    {
        QFETCH(QString, store);
        const QByteArray media = itemId(1);
        QVERIFY(ProgressStore::AddSpans(Lid, Cid, media, {{0, 30}}, 40, 1000));
        QVERIFY(UserRecord::Store(Lid, QJsonObject{{"exams", QJsonArray{"e1e1e1e1e1e1e1e1e1e1e1e1"}}}));
        QVERIFY(MetaStore::SetResume(media, 300));
        const QString rows = store + "_rows";
        if (store == "progress") {
            breakReads(store, "lid, cid, id, spans, percent, done, played");
            QVERIFY(!ProgressStore::Read(Lid, Cid, media));
            QVERIFY(!ProgressStore::Course(Lid, Cid));
            QVERIFY(!ProgressStore::Last(Lid, Cid));
            QVERIFY(!ProgressStore::AddSpans(Lid, Cid, media, {{30, 32}}, 40, 2000));
            QVERIFY(!ProgressStore::MarkDone(Lid, Cid, media));
            QCOMPARE(cell("SELECT spans || ' ' || percent || ' ' || done || ' ' || played FROM " + rows),
                     QByteArray("0-30 75 0 1000"));
        } else if (store == "users") {
            breakReads(store, "lid, data");
            QVERIFY(!UserRecord::Load(Lid));
            QVERIFY(!UserRecord::Merge(Lid, QJsonObject{{"exams", QJsonArray{"e2e2e2e2e2e2e2e2e2e2e2e2"}}}));
            QCOMPARE(cell("SELECT data FROM " + rows), QByteArray(R"({"exams":["e1e1e1e1e1e1e1e1e1e1e1e1"]})"));
        } else {
            breakReads(store, "id, key, num");
            QVERIFY(!MetaStore::Resume(media));
            QVERIFY(!MetaStore::RetakeStamp(media));
            QCOMPARE(cell("SELECT num FROM " + rows), QByteArray("300"));
        }
    }

    // A write that fails is not reported as done: no stored entry, no done text.
    void failedWriteIsNotSuccess()
    {
        breakWrites("progress");
        QVERIFY(!ProgressStore::AddSpans(Lid, Cid, itemId(1), {{0, 30}}, 40, 1000));
        QVERIFY(!ProgressStore::MarkDone(Lid, Cid, itemId(2)));
        TextClock clock;
        QSignalSpy done(&clock, &TextClock::Done);
        clock.Opened(Lid, Cid, itemId(2), 0, false);
        QCOMPARE(done.count(), 0);
        QVERIFY(ProgressStore::Course(Lid, Cid)->isEmpty());
    }

    // A text is done once open for its time, at once without a time, never when closed early.
    void textClock()
    {
        TextClock clock;
        QSignalSpy done(&clock, &TextClock::Done);
        clock.Opened(Lid, Cid, itemId(2), 0, false);
        QCOMPARE(done.count(), 1);
        QVERIFY(ProgressStore::Read(Lid, Cid, itemId(2))->done);

        clock.Opened(Lid, Cid, itemId(3), 1, false);
        QVERIFY(clock.Counting());
        clock.Closed();
        QTest::qWait(1300);
        QCOMPARE(done.count(), 1);
        QVERIFY(!ProgressStore::Read(Lid, Cid, itemId(3))->done);

        clock.Opened(Lid, Cid, itemId(3), 1, false);
        QVERIFY(!ProgressStore::Read(Lid, Cid, itemId(3))->done);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 3000);
        QCOMPARE(done.last().at(0).toByteArray(), itemId(3));
        QVERIFY(ProgressStore::Read(Lid, Cid, itemId(3))->done);

        // Already done: not counted again.
        clock.Opened(Lid, Cid, itemId(3), 1, true);
        QVERIFY(!clock.Counting());
    }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
