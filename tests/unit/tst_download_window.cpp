/*
 * Checks the daily download window, given as a from hour and a till hour, for two results: whether
 * a moment lies inside it and how many milliseconds the timer should wait. The expected wait is
 * written as the moment the timer fires, one second past the next edge. Plain January days come
 * first, then single moments around both clock changes, and finally a simulated run in which each
 * wait leads to the next evaluation. The time zone is set before all of them, since the expected
 * values depend on it.
 */
#include "downloads/schedule.h"

#include <QtTest>
#include <ctime>

namespace {

// A local time in January 2024, on the 10th unless told otherwise, well away from both clock
// changes. The format wants all three millisecond digits; without them the time would be invalid.
QDateTime at(const char *time, int day = 10)
{
    return QDateTime(QDate(2024, 1, day), QTime::fromString(QString::fromLatin1(time), "hh:mm:ss.zzz"));
}

// A moment written with its offset, "2024-03-31T03:00:01+02:00", as local time.
QDateTime iso(const char *text)
{
    // The offset in the text settles which of two equal wall clock times is meant. The conversion
    // then gives the window code a local time, as it would get from the system clock.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toLocalTime();
}

} // namespace

// Local time is Europe/Berlin for the whole run: the clock springs forward from 02:00 to
// 03:00 on 2024-03-31 and falls back from 03:00 to 02:00 on 2024-10-27.
class TestDownloadWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // tzset() makes the C library read TZ again. Both calls have to come before the first
        // local time conversion, or the zone of the machine could be used instead.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(iso("2024-03-31T03:00:00+02:00").isValid());
        QCOMPARE(iso("2024-03-31T01:59:59+01:00").secsTo(iso("2024-03-31T03:00:00+02:00")), qint64(1));
        // These are 00:30 and 01:30 UTC. They show the same wall clock time only in a zone that
        // falls back between them, so this stops the run when the zone setting had no effect.
        QCOMPARE(iso("2024-10-27T02:30:00+02:00").time(), iso("2024-10-27T02:30:00+01:00").time());
    }

    void edges()
    {
        const QDateTime now = at("13:45:10.000");
        QCOMPARE(DownloadWindow::Start(now, 2), at("02:00:00.000"));
        QCOMPARE(DownloadWindow::End(now, 6), at("06:00:00.000"));
        QCOMPARE(DownloadWindow::Start(now, 0), at("00:00:00.000"));
        // Hour 24 is not a valid QTime, so as an end it has to become midnight of the following
        // day, here the 11th.
        QCOMPARE(DownloadWindow::End(now, 24), at("00:00:00.000", 11));
        // Even in the last millisecond the end is counted from the day of now, so it is one
        // millisecond away and not a day.
        QCOMPARE(DownloadWindow::End(at("23:59:59.999"), 24), at("00:00:00.000", 11));
    }

    void evaluate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QDateTime>("fires");

        // The timer aims one second past the edge: from 01:59:59 it waits 2000 ms and fires at
        // 02:00:01.
        QTest::newRow("2-6 just before") << at("01:59:59.000") << 2 << 6 << false << at("02:00:01.000");
        // Both edges are outside the window. Exactly at 02:00:00.000 it is still shut and the wait
        // is 1000 ms; one millisecond later it is open and the wait runs to the end.
        QTest::newRow("2-6 at the start") << at("02:00:00.000") << 2 << 6 << false << at("02:00:01.000");
        QTest::newRow("2-6 one ms in") << at("02:00:00.001") << 2 << 6 << true << at("06:00:01.000");
        QTest::newRow("2-6 a second in") << at("02:00:01.000") << 2 << 6 << true << at("06:00:01.000");
        QTest::newRow("2-6 last ms") << at("05:59:59.999") << 2 << 6 << true << at("06:00:01.000");
        // Once the end is reached, the next edge is the start on the following day: 20 hours and
        // one second, 72001000 ms.
        QTest::newRow("2-6 at the end") << at("06:00:00.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("2-6 a second after") << at("06:00:01.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("2-6 evening") << at("23:30:00.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("22-24 evening") << at("22:30:00.000") << 22 << 24 << true << at("00:00:01.000", 11);
        QTest::newRow("22-24 last ms") << at("23:59:59.999") << 22 << 24 << true << at("00:00:01.000", 11);
        // After midnight the window is that of the new day, so the next edge is 22:00 on the same
        // date.
        QTest::newRow("22-24 after midnight") << at("00:00:01.000") << 22 << 24 << false << at("22:00:01.000");
        // Midnight itself is an edge even for a window covering the whole day, so this one instant
        // counts as outside. The timer lands a second later, when it is inside again.
        QTest::newRow("0-24 at midnight") << at("00:00:00.000") << 0 << 24 << false << at("00:00:01.000");
        QTest::newRow("0-24 midday") << at("12:00:00.000") << 0 << 24 << true << at("00:00:01.000", 11);
        QTest::newRow("0-1 morning") << at("08:00:00.000") << 0 << 1 << false << at("00:00:01.000", 11);
        QTest::newRow("23-24 before") << at("22:59:59.500") << 23 << 24 << false << at("23:00:01.000");
    }
    void evaluate()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(bool, inside);
        QFETCH(QDateTime, fires);
        const DownloadWindow::State state = DownloadWindow::Evaluate(now, from, till);
        QCOMPARE(state.inside, inside);
        // Comparing moments instead of waits makes a failure show the time at which the timer
        // would fire.
        QCOMPARE(now.addMSecs(state.timerMs), fires);
    }

    // The nights the clock changes: an edge in the skipped hour is the first moment after it,
    // an edge in the repeated hour its first occurrence.
    void clockChange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QDateTime>("fires");

        // The wait is real elapsed time: from 22:00 UTC to 01:00:01 UTC is 10801000 ms, three
        // hours and a second, although the wall clock moves on by four hours.
        QTest::newRow("spring 2-6, evening before") << iso("2024-03-30T23:00:00+01:00") << 2 << 6 << false
                                                  << iso("2024-03-31T03:00:01+02:00");
        QTest::newRow("spring 2-6, before the gap") << iso("2024-03-31T01:30:00+01:00") << 2 << 6 << false
                                                   << iso("2024-03-31T03:00:01+02:00");
        QTest::newRow("spring 2-6, at the jump") << iso("2024-03-31T03:00:00+02:00") << 2 << 6 << false
                                                << iso("2024-03-31T03:00:01+02:00");
        QTest::newRow("spring 2-6, a second past the jump") << iso("2024-03-31T03:00:01+02:00") << 2 << 6 << true
                                                           << iso("2024-03-31T06:00:01+02:00");
        QTest::newRow("spring 2-6, after the gap") << iso("2024-03-31T04:00:00+02:00") << 2 << 6 << true
                                                  << iso("2024-03-31T06:00:01+02:00");
        // Here the skipped hour holds the end. 02:00 becomes 03:00 summer time, which is 30
        // minutes away from 01:30, so the wait is 1801000 ms.
        QTest::newRow("spring 0-2, before the gap") << iso("2024-03-31T01:30:00+01:00") << 0 << 2 << true
                                                   << iso("2024-03-31T03:00:01+02:00");
        QTest::newRow("spring 0-2, after the gap") << iso("2024-03-31T03:30:00+02:00") << 0 << 2 << false
                                                  << iso("2024-04-01T00:00:01+02:00");
        // Start and end both come out as 03:00 summer time, which leaves the window empty that
        // night. The timer still stops at that edge.
        QTest::newRow("spring 2-3, before the gap") << iso("2024-03-31T01:00:00+01:00") << 2 << 3 << false
                                                   << iso("2024-03-31T03:00:01+02:00");
        // With nothing left to open today, the wait goes to 02:00 on the next day, which is 23
        // hours away.
        QTest::newRow("spring 2-3, shut that night") << iso("2024-03-31T03:00:01+02:00") << 2 << 3 << false
                                                    << iso("2024-04-01T02:00:01+02:00");
        // Only the hour from 01:00 to 02:00 exists that night, so the window is open for one real
        // hour instead of two.
        QTest::newRow("spring 1-3, across the gap") << iso("2024-03-31T01:30:00+01:00") << 1 << 3 << true
                                                   << iso("2024-03-31T03:00:01+02:00");
        QTest::newRow("spring 3-5, just before the gap") << iso("2024-03-31T01:59:59+01:00") << 3 << 5 << false
                                                        << iso("2024-03-31T03:00:01+02:00");

        QTest::newRow("fall 2-6, evening before") << iso("2024-10-26T23:00:00+02:00") << 2 << 6 << false
                                                << iso("2024-10-27T02:00:01+02:00");
        QTest::newRow("fall 2-6, before the hour") << iso("2024-10-27T01:59:59+02:00") << 2 << 6 << false
                                                  << iso("2024-10-27T02:00:01+02:00");
        // The start is the first 02:00 and the end is the only 06:00, so the window lasts five
        // real hours. From here the wait is four and a half hours and a second, 16201000 ms.
        QTest::newRow("fall 2-6, first 02:30") << iso("2024-10-27T02:30:00+02:00") << 2 << 6 << true
                                              << iso("2024-10-27T06:00:01+01:00");
        QTest::newRow("fall 2-6, second 02:30") << iso("2024-10-27T02:30:00+01:00") << 2 << 6 << true
                                               << iso("2024-10-27T06:00:01+01:00");
        QTest::newRow("fall 0-2, before the hour") << iso("2024-10-27T01:30:00+02:00") << 0 << 2 << true
                                                  << iso("2024-10-27T02:00:01+02:00");
        // The window shut at the first 02:00 and must stay shut when the clock shows 02:00 again,
        // so the next edge is midnight on the 28th.
        QTest::newRow("fall 0-2, first 02:30") << iso("2024-10-27T02:30:00+02:00") << 0 << 2 << false
                                              << iso("2024-10-28T00:00:01+01:00");
        QTest::newRow("fall 0-2, second 02:30") << iso("2024-10-27T02:30:00+01:00") << 0 << 2 << false
                                               << iso("2024-10-28T00:00:01+01:00");
        // The repeated hour lies wholly inside: the window opens at the first 02:00 and shuts at
        // 03:00 winter time, two real hours later.
        QTest::newRow("fall 2-3, second 02:30") << iso("2024-10-27T02:30:00+01:00") << 2 << 3 << true
                                               << iso("2024-10-27T03:00:01+01:00");
        // 03:00 occurs once, after both passes through the hour, so the wait is an hour and a half
        // plus a second, not half an hour.
        QTest::newRow("fall 3-5, first 02:30") << iso("2024-10-27T02:30:00+02:00") << 3 << 5 << false
                                              << iso("2024-10-27T03:00:01+01:00");
        QTest::newRow("fall 3-5, second 02:59:59") << iso("2024-10-27T02:59:59+01:00") << 3 << 5 << false
                                                  << iso("2024-10-27T03:00:01+01:00");

        QTest::newRow("summer day 2-6") << iso("2024-07-10T04:00:00+02:00") << 2 << 6 << true
                                        << iso("2024-07-10T06:00:01+02:00");
        QTest::newRow("summer day 22-24") << iso("2024-07-10T23:00:00+02:00") << 22 << 24 << true
                                          << iso("2024-07-11T00:00:01+02:00");
    }
    void clockChange()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(bool, inside);
        QFETCH(QDateTime, fires);
        const DownloadWindow::State state = DownloadWindow::Evaluate(now, from, till);
        QCOMPARE(state.inside, inside);
        // A wait of zero or less would evaluate the same moment again and again. One second is the
        // floor, reached exactly at an edge.
        QVERIFY2(state.timerMs >= 1000, qPrintable(QString::number(state.timerMs)));
        QCOMPARE(now.addMSecs(state.timerMs), fires);
    }

    // The timer run over three days around each change, as the download list runs it: every
    // timer is at least a second, the window opens at most once a day, and the timer fires
    // only at the edges (a handful of times, never every second).
    void timerAcrossClockChange_data()
    {
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<int>("opens");  // in the three days (0-24 stays open across midnight)
        // Both runs begin at noon before the change and cover three nights, the first being the
        // one on which the clock moves.
        for (const char *night : {"2024-03-30T12:00:00+01:00", "2024-10-26T12:00:00+02:00"}) {
            const bool spring = QByteArray(night).startsWith("2024-03");
            const QDateTime begin = iso(night);
            const QString season = spring ? "spring" : "fall";
            QTest::addRow("%s 2-6", qPrintable(season)) << begin << 2 << 6 << 3;
            QTest::addRow("%s 0-2", qPrintable(season)) << begin << 0 << 2 << 3;
            // In spring this window is empty on the first night, which leaves two openings.
            QTest::addRow("%s 2-3", qPrintable(season)) << begin << 2 << 3 << (spring ? 2 : 3);
            QTest::addRow("%s 1-3", qPrintable(season)) << begin << 1 << 3 << 3;
            // Open from the first evaluation at noon. Each timer passes midnight by a second and
            // finds the window open again, so no further opening is counted.
            QTest::addRow("%s 0-24", qPrintable(season)) << begin << 0 << 24 << 1;
        }
    }
    void timerAcrossClockChange()
    {
        QFETCH(QDateTime, begin);
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(int, opens);
        // addSecs() adds elapsed time, so the run is 72 real hours long and ends at 13:00 local
        // time in spring and 11:00 in fall.
        const QDateTime end = begin.addSecs(3 * 86400);
        QDateTime now = begin;
        // Starting from false makes a window that is already open at the beginning count as one
        // opening.
        bool wasInside = false;
        int opened = 0;
        int fired = 0;
        // The cap ends the loop if the waits turn out far too short; the check on fired then
        // reports it.
        while (now < end && fired < 100) {
            const DownloadWindow::State state = DownloadWindow::Evaluate(now, from, till);
            QVERIFY2(state.timerMs >= 1000, qPrintable(now.toString(Qt::ISODateWithMs)));
            // Adds one only on a change from outside to inside, so consecutive evaluations inside
            // the window count once.
            opened += state.inside && !wasInside;
            wasInside = state.inside;
            now = now.addMSecs(state.timerMs);
            ++fired;
        }
        QCOMPARE(opened, opens);
        // For 2-6 there are seven evaluations: the one at noon, then a start and an end on each of
        // three nights. The limit leaves room for one more.
        QVERIFY2(fired <= 8, qPrintable(QString::number(fired)));
    }
};

QTEST_GUILESS_MAIN(TestDownloadWindow)
#include "tst_download_window.moc"
