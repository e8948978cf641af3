// What may cover the stage: the rule alone, and what waits for a running exam and is handed
// out once it ends.
#include "stage/stagecover.h"

#include <QtTest>

using Kind = StageCover::Kind;
using Verdict = StageCover::Verdict;

Q_DECLARE_METATYPE(StageCover::Kind)
Q_DECLARE_METATYPE(StageCover::Verdict)

class TestStageCover : public QObject
{
    Q_OBJECT

private slots:
    void rule_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Verdict>("duringExam");
        QTest::newRow("error pair") << Kind::Error << Verdict::Wait;
        QTest::newRow("update notice") << Kind::Notice << Verdict::Wait;
        QTest::newRow("update required") << Kind::Blocking << Verdict::Wait;
        QTest::newRow("course image") << Kind::Picture << Verdict::Remember;
        QTest::newRow("logo, text, media") << Kind::View << Verdict::Refuse;
    }

    void rule()
    {
        QFETCH(Kind, kind);
        QFETCH(Verdict, duringExam);
        QCOMPARE(StageCover::Judge(kind, true), duringExam);
        QCOMPARE(StageCover::Judge(kind, false), Verdict::Show);  // no exam: everything shows
    }

    // Covers offered during an exam, in order, and the one shown when it ends.
    void whatWaits_data()
    {
        QTest::addColumn<QList<int>>("offered");  // codes; 1 notice, 550 required, else an error
        QTest::addColumn<int>("shown");           // 0: nothing
        QTest::newRow("nothing") << QList<int>{} << 0;
        QTest::newRow("one notice") << QList<int>{1} << 1;
        QTest::newRow("an error outranks a notice") << QList<int>{15, 1} << 15;
        QTest::newRow("a notice gives way to an error") << QList<int>{1, 15} << 15;
        QTest::newRow("of two errors the latest") << QList<int>{15, 19} << 19;
        QTest::newRow("required before all") << QList<int>{550, 15, 1} << 550;
        QTest::newRow("required after all") << QList<int>{15, 1, 550} << 550;
        QTest::newRow("pictures never wait") << QList<int>{-1, -1} << 0;
        QTest::newRow("a picture takes no place") << QList<int>{1, -1} << 1;
    }

    void whatWaits()
    {
        QFETCH(QList<int>, offered);
        QFETCH(int, shown);
        StageCover covers;
        for (int code : offered) {
            const Kind kind = code == 1     ? Kind::Notice
                              : code == 550 ? Kind::Blocking
                              : code < 0    ? Kind::Picture
                                            : Kind::Error;
            const Verdict verdict = covers.Offer({kind, code, 0, QString()}, true);
            QVERIFY(verdict != Verdict::Show);
        }
        QCOMPARE(covers.Waiting(), shown != 0);
        const std::optional<StageCover::Cover> out = covers.Release();
        QCOMPARE(out.has_value(), shown != 0);
        if (out)
            QCOMPARE(out->code, shown);
        QVERIFY(!covers.Waiting());
        QVERIFY(!covers.Release());  // handed out once
    }

    // Without an exam a cover is shown and nothing is kept for later.
    void noExamNothingWaits()
    {
        StageCover covers;
        QCOMPARE(covers.Offer({Kind::Notice, 1, 0, QString()}, false), Verdict::Show);
        QCOMPARE(covers.Offer({Kind::Error, 15, 2, "text"}, false), Verdict::Show);
        QVERIFY(!covers.Waiting());
    }
};

QTEST_GUILESS_MAIN(TestStageCover)
#include "tst_stage_cover.moc"
