#include "downloads/schedule.h"

#include <QtTest>

namespace {

QDateTime at(const char *time, int day = 10)
{
    return QDateTime(QDate(2024, 1, day), QTime::fromString(QString::fromLatin1(time), "hh:mm:ss.zzz"));
}

} // namespace

class TestDownloadWindow : public QObject
{
    Q_OBJECT

private slots:
    void edges()
    {
        const QDateTime now = at("13:45:10.000");
        QCOMPARE(DownloadWindow::Start(now, 2), at("02:00:00.000"));
        QCOMPARE(DownloadWindow::End(now, 6), at("06:00:00.000"));
        QCOMPARE(DownloadWindow::Start(now, 0), at("00:00:00.000"));
        QCOMPARE(DownloadWindow::End(now, 24), at("00:00:00.000", 11));
        QCOMPARE(DownloadWindow::End(at("23:59:59.999"), 24), at("00:00:00.000", 11));
    }

    void evaluate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QDateTime>("fires");

        QTest::newRow("2-6 just before") << at("01:59:59.000") << 2 << 6 << false << at("02:00:01.000");
        QTest::newRow("2-6 at the start") << at("02:00:00.000") << 2 << 6 << false << at("02:00:01.000");
        QTest::newRow("2-6 one ms in") << at("02:00:00.001") << 2 << 6 << true << at("06:00:01.000");
        QTest::newRow("2-6 a second in") << at("02:00:01.000") << 2 << 6 << true << at("06:00:01.000");
        QTest::newRow("2-6 last ms") << at("05:59:59.999") << 2 << 6 << true << at("06:00:01.000");
        QTest::newRow("2-6 at the end") << at("06:00:00.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("2-6 a second after") << at("06:00:01.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("2-6 evening") << at("23:30:00.000") << 2 << 6 << false << at("02:00:01.000", 11);
        QTest::newRow("22-24 evening") << at("22:30:00.000") << 22 << 24 << true << at("00:00:01.000", 11);
        QTest::newRow("22-24 last ms") << at("23:59:59.999") << 22 << 24 << true << at("00:00:01.000", 11);
        QTest::newRow("22-24 after midnight") << at("00:00:01.000") << 22 << 24 << false << at("22:00:01.000");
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
        QCOMPARE(now.addMSecs(state.timerMs), fires);
    }
};

QTEST_GUILESS_MAIN(TestDownloadWindow)
#include "tst_download_window.moc"
