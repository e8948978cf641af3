/*
 * Pins down the arithmetic and wording around an exam: scoring, retake waits, option shuffling,
 * the bytes exchanged with the service and the Farsi lines shown to the student. The cases are
 * largely tables. A slot ending in _data fills the rows, and Qt Test then runs the slot of the
 * same name without that suffix once per row, where QFETCH reads each column by name and type. The
 * one state shared between tests is the Farsi translator, loaded before the first of them;
 * otherwise each test builds its own inputs and can run alone.
 */
#include "core/language.h"
#include "exams/examlogic.h"
#include "service/servicebody.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTranslator>
#include <QSet>
#include <QtTest>
#include <limits>
#include <climits>

using ExamLogic::EndPlan;

namespace {

// Lets ids be written as hex digits, two per byte, so the 24-digit strings below become 12-byte
// ids.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

} // namespace

// Qt Test finds the tests through the meta-object, so each has to be a private slot. A new table
// needs its _data slot spelled exactly like the test it feeds.
class TestExamLogic : public QObject
{
    Q_OBJECT

    // The exam texts that are translation entries read as the Farsi interface shows them.
    QTranslator farsi;

private slots:
    // Qt Test calls this slot by its reserved name before all others. If the load fails here, the
    // remaining tests are not run, which avoids a list of misleading text mismatches.
    void initTestCase()
    {
        QVERIFY(farsi.load(Language::TranslationFile(QStringLiteral("Farsi"))));
        // Qt keeps only a pointer to the translator, so it is a member of the test object and not
        // a local of this function.
        QCoreApplication::installTranslator(&farsi);
    }

    // The percentage is rounded to a whole number first, with halves going up, and only then
    // compared with the mark; reaching the mark is enough to pass.
    void score_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("passes");

        QTest::newRow("mark 0, nothing answered") << 0 << 4 << 0 << 0 << true;
        // Together with the row above this fixes the comparison: 0 >= 0 passes, 0 >= 1 does not.
        QTest::newRow("mark 1, nothing answered") << 0 << 4 << 1 << 0 << false;
        QTest::newRow("all correct, mark 100") << 5 << 5 << 100 << 100 << true;
        QTest::newRow("one short of 100") << 4 << 5 << 100 << 80 << false;
        QTest::newRow("exactly the mark") << 1 << 2 << 50 << 50 << true;
        QTest::newRow("1/3 below 34") << 1 << 3 << 34 << 33 << false;
        QTest::newRow("2/3 rounds up to 67") << 2 << 3 << 67 << 67 << true;
        // The row that tells the rounding rules apart: rounding halves to the even number would
        // give 12 and fail the mark of 13. 37.5 and 87.5 round to 38 and 88 under both rules.
        QTest::newRow("1/8 = 12.5 rounds away to 13") << 1 << 8 << 13 << 13 << true;
        QTest::newRow("3/8 = 37.5 rounds away to 38") << 3 << 8 << 38 << 38 << true;
        QTest::newRow("7/8 = 87.5 passes 88") << 7 << 8 << 88 << 88 << true;
        QTest::newRow("1/16 = 6.25 rounds down") << 1 << 16 << 7 << 6 << false;
        // With no questions there is nothing to divide by, so the result is defined as 100 percent
        // and passes even the highest mark.
        QTest::newRow("no questions, mark 100") << 0 << 0 << 100 << 100 << true;
        QTest::newRow("negative mark") << 0 << 3 << -20 << 0 << true;
        // A consequence of rounding before comparing: one wrong answer in 200 still passes a mark
        // of 100.
        QTest::newRow("200 questions") << 199 << 200 << 100 << 100 << true;  // 99.5 → 100
    }
    void score()
    {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, mark);
        QFETCH(int, percent);
        QFETCH(bool, passes);
        QCOMPARE(ExamLogic::Percent(correct, count), percent);
        // Passes is given the rounded percentage, as in the 2/3 row: 66.67 becomes 67 and meets a
        // mark of 67, which the raw ratio would miss.
        QCOMPARE(ExamLogic::Passes(ExamLogic::Percent(correct, count), mark), passes);
    }

    // Numbers carry no leading zeros, and larger units that are zero are left out from the left.
    // Once a unit is shown, all smaller ones follow, even when zero: 60 gives "1:0" and 86400
    // gives "1d/0:0:0".
    void countdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3600") << qint64(3600) << "1:0:0";
        QTest::newRow("59") << qint64(59) << "59";
        // 90061 = 86400 + 3600 + 60 + 1, so each unit is exactly 1 and a mistake in any divisor
        // shows.
        QTest::newRow("90061") << qint64(90061) << "1d/1:1:1";
        QTest::newRow("3725") << qint64(3725) << "1:2:5";
        QTest::newRow("60") << qint64(60) << "1:0";
        QTest::newRow("600") << qint64(600) << "10:0";
        QTest::newRow("86399") << qint64(86399) << "23:59:59";
        QTest::newRow("86400") << qint64(86400) << "1d/0:0:0";
        QTest::newRow("1") << qint64(1) << "1";
        QTest::newRow("30 days") << qint64(30 * 86400 + 5) << "30d/0:0:5";
    }
    void countdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamLogic::CountdownText(seconds), text);
        // The full line has to end in the very text checked above, so the two functions cannot
        // drift apart in format.
        QCOMPARE(ExamLogic::CountdownLine(seconds), QStringLiteral("› شرکت مجدد در آزمون پس از: ") + text);
    }

    // Unlike the countdown, this format has all three fields at all times, padded to two digits.
    // Hours are not turned into days and may grow past two digits: 360061 = 100 * 3600 + 61 gives
    // "100:01:01".
    void clock_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("five minutes") << qint64(300) << "00:05:00";
        QTest::newRow("one tick in") << qint64(299) << "00:04:59";
        QTest::newRow("last second of a day") << qint64(86399) << "23:59:59";
        QTest::newRow("25 hours") << qint64(90000) << "25:00:00";
        QTest::newRow("100 hours and a bit") << qint64(360061) << "100:01:01";
        // A time already overrun shows as zero, not with a minus sign.
        QTest::newRow("negative") << qint64(-1) << "00:00:00";
    }
    void clock()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamLogic::ClockText(seconds), text);
    }

    // The unit changes only above a full hour or a full day: 60 and 1440 keep the smaller unit, 61
    // and 1441 take the larger. The value is rounded to the nearest whole unit with halves going
    // up, so 90 / 60 = 1.5 becomes 2 hours and 10000 / 1440 = 6.94 becomes 7 days.
    void retakeSpan_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 minutes") << 10 << "10 دقیقه";
        QTest::newRow("60 minutes") << 60 << "60 دقیقه";
        QTest::newRow("61 minutes → 1 hour") << 61 << "1 ساعت";
        QTest::newRow("90 minutes → 2 hours") << 90 << "2 ساعت";
        QTest::newRow("89 minutes → 1 hour") << 89 << "1 ساعت";
        QTest::newRow("1440 minutes → 24 hours") << 1440 << "24 ساعت";
        QTest::newRow("1441 minutes → 1 day") << 1441 << "1 روز";
        QTest::newRow("2160 minutes → 2 days") << 2160 << "2 روز";
        QTest::newRow("10000 minutes → 7 days") << 10000 << "7 روز";
    }
    void retakeSpan()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(ExamLogic::RetakeSpan(minutes), text);
    }

    // Compares the whole markup character by character, since the order of the parts, the five
    // spaces between them and the private-use characters before each label all affect what is
    // shown.
    void featureLine()
    {
        // The numbers 50, 5 and 90 are the minimum percentage, the duration in minutes and the
        // retake wait in minutes. The 90 appears as 2 hours, by the same rounding as in the
        // retakeSpan table.
        const QString all = ExamLogic::FeatureLine(true, true, 50, 5, 90, false);
        const QString expected =
            QStringLiteral("<div style='white-space: pre-wrap; line-height: 1.3; text-align: center'>") + QChar(0x200F) +
            QStringLiteral("<span style='white-space: nowrap; color: #098;'>") + QChar(0xE004) +
            QStringLiteral(" گذرانده شده</span>     <span style='white-space: nowrap; color: #B05;'>") + QChar(0xE001) +
            QStringLiteral(" پیش نیاز مطالب بعدی</span>     <span style='white-space: nowrap'>") + QChar(0xE002) +
            QStringLiteral(" حداقل درصد صحیح: 50</span>     <span style='white-space: nowrap'>") + QChar(0xE000) +
            QStringLiteral(" مدت آزمون: 5 دقیقه</span>     <span style='white-space: nowrap'>") + QChar(0xE003) +
            QStringLiteral(" شرکت مجدد: 2 ساعت</span></div>");
        QCOMPARE(all, expected);
        // Left to right, the paragraph starts with LRM instead; nothing else changes.
        QCOMPARE(ExamLogic::FeatureLine(true, true, 50, 5, 90, true),
                 QString(expected).replace(QChar(0x200F), QChar(0x200E)));
        // With nothing to show, the result is an empty string and not an empty div.
        QCOMPARE(ExamLogic::FeatureLine(false, false, 0, 0, 0, false), QString());
        // A single part must come without the separator, so the five spaces belong between parts
        // and not after each one.
        const QString timeOnly = ExamLogic::FeatureLine(false, false, 0, 30, 0, false);
        QVERIFY(timeOnly.contains(QChar(0xE000)));
        QCOMPARE(timeOnly.count(QStringLiteral("<span")), 1);
        QVERIFY(!timeOnly.contains(QStringLiteral("     ")));
    }

    // The number of cells is the number of options held between 4 and 128: fewer than 4 options
    // leave empty cells, and 500 are cut to 128.
    void shuffle_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("cells");
        QTest::newRow("none") << 0 << 4;
        QTest::newRow("two") << 2 << 4;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("six") << 6 << 6;
        QTest::newRow("more than the report holds") << 500 << 128;
    }
    void shuffle()
    {
        QFETCH(int, options);
        QFETCH(int, cells);
        QCOMPARE(ExamLogic::Cells(options), cells);
        // Fixed seeds make a failure repeatable, while 300 of them cover many different orders.
        for (quint32 seed = 1; seed <= 300; ++seed) {
            QRandomGenerator random(seed);
            const QVector<int> order = ExamLogic::Shuffle(options, &random);
            QCOMPARE(order.size(), cells);
            // Every option (and every empty cell) has its own cell.
            QSet<int> seen;
            // The range check here and the count of distinct values after the loop together prove
            // that the order is a permutation of 0 to cells - 1. Either check alone would let a
            // repeated or an out-of-range cell through.
            for (int cell : order) {
                QVERIFY(cell >= 0 && cell < cells);
                seen.insert(cell);
            }
            QCOMPARE(seen.size(), cells);
        }
    }

    // The draws are those described: j uniform in 0..i for i = 3, 2, 1, swapping entries i and j.
    void shuffleDraws()
    {
        QSet<QVector<int>> permutations;
        for (quint32 seed = 1; seed <= 2000; ++seed) {
            // Two generators with the same seed yield the same numbers, so one drives Shuffle and
            // the other replays the expected draws. An extra draw, a missing one or another order
            // of draws inside Shuffle makes the results differ.
            QRandomGenerator random(seed), replay(seed);
            QVector<int> expected{0, 1, 2, 3};
            // The upper limit of bounded is exclusive, so i + 1 lets an entry swap with itself.
            // Without that, an entry could not stay in place and some arrangements would not
            // occur.
            for (int i = 3; i >= 1; --i)
                std::swap(expected[i], expected[int(replay.bounded(i + 1))]);
            const QVector<int> order = ExamLogic::Shuffle(4, &random);
            QCOMPARE(order, expected);
            permutations.insert(order);
        }
        // Every arrangement of the four cells occurs, the unshuffled one included.
        QCOMPARE(permutations.size(), 24);
    }

    // The body is two fixed bytes followed by both ids in argument order, 2 + 12 + 12 = 26 bytes.
    void checkBody()
    {
        const QByteArray body = ServiceBody::ExamCheck(hex("a1a1a1a1a1a1a1a1a1a1a1a1"), hex("e1e1e1e1e1e1e1e1e1e1e1e1"));
        QCOMPARE(body.toHex(), QByteArray("3202a1a1a1a1a1a1a1a1a1a1a1a1e1e1e1e1e1e1e1e1e1e1e1e1"));
        // Ids of the wrong length must not change the size of the body: 2 bytes and 1 byte still
        // give 26.
        QCOMPARE(ServiceBody::ExamCheck(hex("0102"), hex("ff")).size(), 26);
    }

    // Surrounding spaces, a plus sign and leading zeros are accepted. Anything that is not a whole
    // number as a whole counts as no wait, so "12abc" and "1.5" give 0 and not 12 or 1.
    void parseWait_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("seconds");
        QTest::newRow("absent") << QByteArray() << 0;
        QTest::newRow("90") << QByteArray("90") << 90;
        QTest::newRow("spaces") << QByteArray(" 12 ") << 12;
        QTest::newRow("plus") << QByteArray("+7") << 7;
        QTest::newRow("leading zeros") << QByteArray("0007") << 7;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << 0;
        QTest::newRow("text") << QByteArray("soon") << 0;
        QTest::newRow("number and text") << QByteArray("12abc") << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << 0;
        QTest::newRow("sign only") << QByteArray("-") << 0;
        QTest::newRow("int max") << QByteArray("2147483647") << INT_MAX;
        QTest::newRow("beyond int") << QByteArray("2147483648") << INT_MAX;
        // Too large even for 64 bits, where a plain conversion would fail and could be mistaken
        // for text. A huge number must give the longest wait, not none.
        QTest::newRow("beyond int64") << QByteArray("99999999999999999999999") << INT_MAX;
    }
    void parseWait()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, seconds);
        QCOMPARE(ServiceBody::ParseWait(header), seconds);
    }

    // The layout is a 12-byte exam id, one byte for the correct count, then 13 bytes per answered
    // question: its 12-byte id and one byte for the chosen option. An option of -1 means
    // unanswered, and such a question is left out altogether.
    void payload_data()
    {
        using Answers = QVector<QPair<QByteArray, int>>;
        QTest::addColumn<int>("correct");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray exam = "e1e1e1e1e1e1e1e1e1e1e1e1";
        const QByteArray q1 = "0a0a0a0a0a0a0a0a0a0a0a0a", q2 = "0b0b0b0b0b0b0b0b0b0b0b0b";

        QTest::newRow("nothing answered: 12 + 1 bytes")
            << 0 << Answers{{hex(q1), -1}, {hex(q2), -1}} << QByteArray(exam + "00");
        QTest::newRow("no questions") << 0 << Answers{} << QByteArray(exam + "00");
        QTest::newRow("both answered, in question order")
            << 1 << Answers{{hex(q1), 0}, {hex(q2), 3}} << QByteArray(exam + "01" + q1 + "00" + q2 + "03");
        QTest::newRow("only the second answered") << 0 << Answers{{hex(q1), -1}, {hex(q2), 2}}
                                                  << QByteArray(exam + "00" + q2 + "02");
        // Each record has a fixed width, so a 2-byte id is filled with ten zero bytes to keep the
        // option byte in its place.
        QTest::newRow("short id padded") << 1 << Answers{{hex("0c0c"), 0}}
                                         << QByteArray(exam + "01" + "0c0c00000000000000000000" + "00");
        // 200 is stored as 0x7f = 127, so the count byte keeps its top bit clear.
        QTest::newRow("count saturates at 127") << 200 << Answers{} << QByteArray(exam + "7f");
    }
    void payload()
    {
        using Answers = QVector<QPair<QByteArray, int>>;
        QFETCH(int, correct);
        // The alias is needed because QFETCH is a macro: the comma inside QPair<QByteArray, int>
        // would be taken as a separator between macro arguments.
        QFETCH(Answers, answers);
        QFETCH(QByteArray, expected);
        const QByteArray payload = ExamLogic::ResultPayload(hex("e1e1e1e1e1e1e1e1e1e1e1e1"), correct, answers);
        QCOMPARE(payload.toHex(), expected);
        // After the 13 bytes of exam id and count, only whole records may follow; two answers give
        // 13 + 26 = 39 bytes.
        QCOMPARE((payload.size() - 13) % 13, 0);
    }

    // The rows follow three rules. A pass is recorded when the attempt passes and none did before.
    // A report is wanted if the exam was not passed before and the attempt passed or was online.
    // The wait is written after a failure with a wait above 0, again only if not passed before.
    void plan_data()
    {
        QTest::addColumn<bool>("passedBefore");
        QTest::addColumn<bool>("attemptPassed");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("recordPass");
        QTest::addColumn<bool>("writeWait");

        QTest::newRow("failed online, not passed: report") << false << false << true << 10 << true << false << true;
        QTest::newRow("failed offline: nothing sent") << false << false << false << 10 << false << false << true;
        QTest::newRow("failed offline without wait") << false << false << false << 0 << false << false << false;
        QTest::newRow("failed online without wait") << false << false << true << 0 << true << false << false;
        // A first pass asks for a report even when offline, while a failure offline does not.
        QTest::newRow("passed offline, not before") << false << true << false << 10 << true << true << false;
        QTest::newRow("passed online, not before") << false << true << true << 10 << true << true << false;
        QTest::newRow("already passed online, fails") << true << false << true << 10 << false << false << false;
        QTest::newRow("already passed online, passes") << true << true << true << 10 << false << false << false;
        QTest::newRow("already passed offline, fails") << true << false << false << 10 << false << false << false;
    }
    void plan()
    {
        QFETCH(bool, passedBefore);
        QFETCH(bool, attemptPassed);
        QFETCH(bool, online);
        QFETCH(int, wait);
        QFETCH(bool, report);
        QFETCH(bool, recordPass);
        QFETCH(bool, writeWait);
        const EndPlan plan = ExamLogic::Plan(passedBefore, attemptPassed, online, wait);
        QCOMPARE(plan.report, report);
        QCOMPARE(plan.recordPass, recordPass);
        QCOMPARE(plan.writeWait, writeWait);
    }

    // All four combinations are listed; only one of them asks for a check.
    void needsCheck()
    {
        QVERIFY(ExamLogic::NeedsCheck(false, true));
        QVERIFY(!ExamLogic::NeedsCheck(true, true));   // already passed: no check
        QVERIFY(!ExamLogic::NeedsCheck(false, false));
        QVERIFY(!ExamLogic::NeedsCheck(true, false));
    }

    // Remaining takes the wait in minutes and both times in seconds, and counts from the stored
    // time: 90 minutes give 5400 seconds, 1 is left after 5399, and the gate opens exactly at
    // 5400.
    void retakeGate()
    {
        const qint64 failedAt = 1700000000;
        // wait 90 minutes: the countdown runs until failedAt + 5400.
        QCOMPARE(ExamLogic::Remaining(90, failedAt, failedAt), qint64(5400));
        QCOMPARE(ExamLogic::Remaining(90, failedAt + 5399, failedAt), qint64(1));
        QCOMPARE(ExamLogic::Remaining(90, failedAt + 5400, failedAt), qint64(0));
        // No stored time: nothing to wait for.
        QVERIFY(ExamLogic::Remaining(90, failedAt, 0) <= 0);
        // A service wait is stored so that the gate gives the same time later.
        for (int wait : {10, 1441}) {
            // Only a start time is stored, so the stamp has to be shifted until the exam's own
            // wait ends when the service's does. For a wait of 10 minutes and 300 seconds to go,
            // it lies 300 seconds before failedAt, as 600 - 300 = 300.
            const qint64 stamp = ExamLogic::ServerWaitStamp(failedAt, 300, wait);
            QCOMPARE(ExamLogic::Remaining(wait, failedAt, stamp), qint64(300));
            QCOMPARE(ExamLogic::Remaining(wait, failedAt + 120, stamp), qint64(180));
        }
        // One longer than the exam's own wait is kept only as far as that wait reaches.
        QCOMPARE(ExamLogic::Remaining(0, failedAt, ExamLogic::ServerWaitStamp(failedAt, 300, 0)), qint64(0));
        // The service asks for 300 seconds, but a 2-minute wait can express at most 2 * 60 = 120.
        QCOMPARE(ExamLogic::Remaining(2, failedAt, ExamLogic::ServerWaitStamp(failedAt, 300, 2)), qint64(120));
    }

    // Whatever the clock or the stored row says, the wait is never longer than the exam grants,
    // and never negative.
    void retakeWaitBounded_data()
    {
        QTest::addColumn<int>("wait");        // minutes
        QTest::addColumn<qint64>("now");      // seconds since the epoch
        QTest::addColumn<qint64>("stored");   // the `metas` time
        QTest::addColumn<qint64>("remaining");
        const qint64 t = 1700000000;
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        // 5400 seconds of wait less the 600 already gone leave 4800.
        QTest::newRow("stamp in the past, running") << 90 << t + 600 << t << qint64(4800);
        QTest::newRow("stamp in the past, over") << 90 << t + 5400 << t << qint64(0);
        QTest::newRow("stamp long past") << 90 << t + 1000000 << t << qint64(0);
        QTest::newRow("stamp now") << 90 << t << t << qint64(5400);
        // Stored time plus wait less now would give 5460; the result is held to the 5400 the exam
        // grants.
        QTest::newRow("clock set back a minute") << 90 << t << t + 60 << qint64(5400);
        QTest::newRow("stamp ten years ahead") << 90 << t << t + 315360000 << qint64(5400);
        // Adding the wait to this value would overflow 64 bits, so the bound has to hold without
        // forming that sum. The next row is the same case at the lower end.
        QTest::newRow("damaged: largest number") << 90 << t << max << qint64(5400);
        QTest::newRow("damaged: smallest number") << 90 << t << min << qint64(0);
        QTest::newRow("no stored time") << 90 << t << qint64(0) << qint64(0);
        QTest::newRow("wait 0, stamp now") << 0 << t << t << qint64(0);
        QTest::newRow("wait 0, stamp ahead") << 0 << t << t + 3600 << qint64(0);
        QTest::newRow("wait 0, stamp past") << 0 << t << t - 60 << qint64(0);
        // With a negative wait the upper bound itself lies below zero, so the lower bound of 0 has
        // to win.
        QTest::newRow("negative wait") << -5 << t << t + 60 << qint64(0);
        // The product is about 128.8 billion seconds and does not fit an int, so minutes must be
        // widened to 64 bits before they are multiplied by 60.
        QTest::newRow("longest wait, stamp ahead") << std::numeric_limits<int>::max() << t << max
                                                   << qint64(std::numeric_limits<int>::max()) * 60;
    }
    void retakeWaitBounded()
    {
        QFETCH(int, wait);
        QFETCH(qint64, now);
        QFETCH(qint64, stored);
        QFETCH(qint64, remaining);
        QCOMPARE(ExamLogic::Remaining(wait, now, stored), remaining);
    }

    // The colour and the verb at the end both depend on the outcome, so the passed and failed
    // lines are compared in full.
    void texts()
    {
        QCOMPARE(ExamLogic::ResultLine(false, 1, 4),
                 QStringLiteral("<div style='color:#B05'>› پاسخ صحیح به 1 از 4 سوال، حداقل نمره کسب نشد.</div>"));
        QCOMPARE(ExamLogic::ResultLine(true, 3, 4),
                 QStringLiteral("<div style='color:#098'>› پاسخ صحیح به 3 از 4 سوال، حداقل نمره کسب شد.</div>"));
        QCOMPARE(ExamLogic::ServerErrorLine(), QStringLiteral("› ارتباط با سرور برقرار نشد."));
        QCOMPARE(ExamLogic::TimeUpLine(), QStringLiteral("› زمان آزمون پایان یافت."));
    }
};

QTEST_GUILESS_MAIN(TestExamLogic)
#include "tst_exam_logic.moc"
