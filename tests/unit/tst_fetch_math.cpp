// Content-network request arithmetic: the media fetcher's host rotation, time-outs,
// back-off and URL, the download worker's URL, the count of answers offering another file,
// and the playable-until scan.
#include "net/fetchmath.h"

#include <QtTest>

// The functions under test keep no state between calls: the count of wrong lengths and the scan
// position are returned and handed back in by the caller, as the loops below do.
class TstFetchMath : public QObject
{
    Q_OBJECT

private slots:
    // Each server number n stands for two hosts, 2n and 2n + 1. The attempts go through all
    // servers on the even hosts, then through all on the odd ones, and the time-out grows by 1000
    // ms after each such double pass, up to 20000 ms.
    void rotation_data()
    {
        QTest::addColumn<QVector<int>>("servers");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("timeout");

        const QVector<int> two{4, 7};
        // For servers 4 and 7, attempts 0 and 1 use hosts 8 and 14, attempts 2 and 3 use 9 and 15,
        // and attempt 4 starts over with a longer time-out.
        const int hosts[] = {8, 14, 9, 15, 8, 14, 9, 15};
        const int timeouts[] = {1000, 1000, 1000, 1000, 2000, 2000, 2000, 2000};
        for (int a = 0; a < 8; ++a)
            QTest::addRow("[4,7] attempt %d", a) << two << a << hosts[a] << timeouts[a];
        // 39 % 2 = 1 picks server 7, and 39 / 2 = 19 is odd, so the host is 15. 39 / 4 = 9 full
        // double passes make the time-out 10 * 1000 ms.
        QTest::newRow("[4,7] attempt 39") << two << 39 << 15 << 10000;
        QTest::newRow("[4,7] attempt 76: capped") << two << 76 << 8 << 20000;
        QTest::newRow("[4,7] attempt 1000: capped") << two << 1000 << 8 << 20000;
        const QVector<int> one{0};
        QTest::newRow("[0] attempt 0") << one << 0 << 0 << 1000;
        QTest::newRow("[0] attempt 1") << one << 1 << 1 << 1000;
        QTest::newRow("[0] attempt 2") << one << 2 << 0 << 2000;
        const QVector<int> three{9, 0, 3};
        QTest::newRow("[9,0,3] attempt 2") << three << 2 << 6 << 1000;
        QTest::newRow("[9,0,3] attempt 3") << three << 3 << 19 << 1000;
        // Three servers make a double pass of six attempts, so attempt 6 is back at host 18 with
        // 2000 ms.
        QTest::newRow("[9,0,3] attempt 6") << three << 6 << 18 << 2000;
        // An empty list has no host, shown as -1 because 0 is a real host number; the time-out
        // still has to be a usable value.
        QTest::newRow("empty") << QVector<int>() << 1 << -1 << 1000;
    }
    void rotation()
    {
        QFETCH(QVector<int>, servers);
        QFETCH(int, attempt);
        QFETCH(int, host);
        QFETCH(int, timeout);
        QCOMPARE(FetchMath::HostNumber(servers, attempt), host);
        QCOMPARE(FetchMath::TimeoutMs(attempt, servers.size()), timeout);
        // The expression below divides by the number of servers, so the empty row must skip it.
        // For the others it ties ServerIndex to HostNumber, which have to agree on the server an
        // attempt uses.
        if (!servers.isEmpty())
            QCOMPARE(servers[FetchMath::ServerIndex(attempt, servers.size())] * 2 + (attempt / servers.size()) % 2,
                     host);
    }

    // attempts: requests made, the failed one included.
    void backoff_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("servers");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("shows");

        QTest::newRow("first failure, S=2") << 1 << 2 << 200 << false;
        // The failed request is already counted, so the fourth failure, not the fifth, brings the
        // longer wait.
        QTest::newRow("end of the first round") << 3 << 2 << 200 << false;
        QTest::newRow("second round") << 4 << 2 << 400 << false;
        QTest::newRow("fifth round") << 19 << 2 << 1000 << false;
        QTest::newRow("sixth round names the failure") << 20 << 2 << 1200 << true;
        QTest::newRow("tenth round") << 36 << 2 << 2000 << true;
        QTest::newRow("capped") << 500 << 2 << 2000 << true;
        QTest::newRow("S=1 third failure") << 3 << 1 << 400 << false;
        // With one server a round is only two requests, so the failure is shown after 10 of them
        // instead of 20.
        QTest::newRow("S=1 tenth failure") << 10 << 1 << 1200 << true;
    }
    void backoff()
    {
        QFETCH(int, attempts);
        QFETCH(int, servers);
        QFETCH(int, waitMs);
        QFETCH(bool, shows);
        // The wait and the decision to show the failure come from the same round, so both change
        // at the same request.
        const int round = FetchMath::BackoffRound(attempts, servers);
        QCOMPARE(FetchMath::BackoffMs(round), waitMs);
        QCOMPARE(FetchMath::ShowsFailure(round), shows);
    }

    // The download worker's wait before a repeated request: grows by 200 ms a retry, up to 15 s.
    void retryWait_data()
    {
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("waitMs");

        QTest::newRow("first retry") << 0 << 200;
        QTest::newRow("second retry") << 1 << 400;
        QTest::newRow("tenth retry") << 9 << 2000;
        QTest::newRow("last step below the cap") << 73 << 14800;
        QTest::newRow("reaches the cap") << 74 << 15000;
        QTest::newRow("stays at the cap") << 75 << 15000;
        QTest::newRow("far beyond") << 1000000 << 15000;
        // A negative count gives the shortest wait; the formula alone would yield -800 ms.
        QTest::newRow("overflowed counter") << -5 << 200;
    }
    void retryWait()
    {
        QFETCH(int, retries);
        QFETCH(int, waitMs);
        QCOMPARE(FetchMath::RetryWaitMs(retries), waitMs);
    }

    // Answers to a sequence of requests for a file the course says has 1 000 000 bytes, the
    // local file holding none: each answer is the end its 2xx length offers (from + length), or
    // -1 for an answer without one (a time-out, a dropped connection, a 5xx, a 3xx). `endsAt`
    // is the answer after which the fetch ends, -1 when it goes on.
    void mismatch_data()
    {
        QTest::addColumn<QVector<qint64>>("answers");
        QTest::addColumn<int>("servers");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("endsAt");

        const qint64 size = 1000000, longer = 1300000, shorter = 800000, other = -1;
        auto times = [](qint64 end, int n) { return QVector<qint64>(n, end); };
        QTest::newRow("longer file from both servers, three rounds") << times(longer, 6) << 2 << size << 5;
        QTest::newRow("shorter file from both servers, three rounds") << times(shorter, 6) << 2 << size << 5;
        QTest::newRow("goes on past the bound until it ends") << times(longer, 20) << 2 << size << 5;
        QTest::newRow("one answer short of the bound") << times(longer, 5) << 2 << size << -1;
        QTest::newRow("one server: three answers") << times(longer, 3) << 1 << size << 2;
        QTest::newRow("three servers: nine answers") << times(longer, 9) << 3 << size << 8;
        QTest::newRow("three servers: eight answers") << times(longer, 8) << 3 << size << -1;
        QVector<qint64> alternating;
        for (int i = 0; i < 12; ++i)
            alternating << (i % 2 ? shorter : longer);
        // Each new wrong length starts the count again, so two that alternate never get beyond 1.
        QTest::newRow("different wrong lengths in turn") << alternating << 2 << size << -1;
        // Four answers of the first length are forgotten when the second appears; its sixth answer
        // has index 4 + 6 - 1 = 9.
        QTest::newRow("the wrong length changes once, then counts anew")
            << times(longer, 4) + times(1400000, 6) << 2 << size << 9;
        QTest::newRow("a right answer clears the count")
            << times(longer, 5) + QVector<qint64>{size} + times(longer, 5) << 2 << size << -1;
        QTest::newRow("after a right answer, the full bound again")
            << times(longer, 5) + QVector<qint64>{size} + times(longer, 6) << 2 << size << 11;
        QTest::newRow("other failures do not count") << times(other, 30) << 2 << size << -1;
        // The wrong length comes at indexes 0, 2, 4, 6, 7 and 8, so its sixth time is index 8.
        QTest::newRow("other failures between do not clear the count")
            << QVector<qint64>{longer, other, longer, other, longer, other, longer, longer, longer} << 2 << size << 8;
        // An empty answer to a request from byte 500000 offers an end of 500000, which is a wrong
        // length like any other.
        QTest::newRow("empty 200 answers from an offset") << times(size / 2, 6) << 2 << size << 5;
        QTest::newRow("size not known: nothing is wrong") << times(longer, 30) << 2 << qint64(0) << -1;
    }
    void mismatch()
    {
        QFETCH(QVector<qint64>, answers);
        QFETCH(int, servers);
        QFETCH(qint64, size);
        QFETCH(int, endsAt);
        // Carried from answer to answer; CountMismatch returns the new state and the loop has to
        // pass it on.
        FetchMath::Mismatch m;
        int ended = -1;
        for (int i = 0; i < answers.size() && ended < 0; ++i) {
            m = FetchMath::CountMismatch(m, answers[i], size);
            // A failure without a length leaves the count standing, so the end is only asked for
            // when this very answer offered a wrong length for a known size.
            const bool refused = size > 0 && answers[i] >= 0 && answers[i] != size;
            if (refused && FetchMath::MismatchEnds(m, servers))
                ended = i;
        }
        QCOMPARE(ended, endsAt);
        // At the end the state must name the length just refused, and the count must equal the
        // bound, which shows the fetch stopped at the first possible answer.
        if (ended >= 0) {
            QCOMPARE(m.end, answers[ended]);
            QCOMPARE(m.count, FetchMath::MismatchRounds * servers);
        }
    }

    void urls()
    {
        QCOMPARE(FetchMath::FetchUrl(QStringLiteral("s%1.cdn.example"), 14, QStringLiteral("/aa/bb/0123L.tarn"),
                                     1000000, 1, 3),
                 QStringLiteral("http://s14.cdn.example/aa/bb/0123L.tarn?bytes=1000000&r=1&f=3&v=33"));
        // The base keeps two open places, %1 for the "s" of https and %2 for the host number, so
        // one base serves every retry.
        const QString base = FetchMath::DownloadBase(QStringLiteral("cdn.example"), QStringLiteral("/aa/bb/0123.tarn"));
        QCOMPARE(base, QStringLiteral("http%1://dl%2.cdn.example/aa/bb/0123.tarn"));
        QCOMPARE(FetchMath::DownloadUrl(base, 0, 0, 3, 0),
                 QStringLiteral("http://dl0.cdn.example/aa/bb/0123.tarn?r=0&f=3&v=33&bytes=0"));
        // The scheme changes with the value written as r: 0 and 2 give http, 1 gives https.
        QCOMPARE(FetchMath::DownloadUrl(base, 3, 1, 0, 1000000),
                 QStringLiteral("https://dl3.cdn.example/aa/bb/0123.tarn?r=1&f=0&v=33&bytes=1000000"));
        QCOMPARE(FetchMath::DownloadUrl(base, 12, 2, 71, 5),
                 QStringLiteral("http://dl12.cdn.example/aa/bb/0123.tarn?r=2&f=71&v=33&bytes=5"));
        // Codes 300 to 399 carry the host in their last two digits. 0 is a valid host, so codes
        // outside the range give -1, and callers must not test for zero.
        QCOMPARE(FetchMath::SteeredHost(303), 3);
        QCOMPARE(FetchMath::SteeredHost(399), 99);
        QCOMPARE(FetchMath::SteeredHost(300), 0);
        QCOMPARE(FetchMath::SteeredHost(400), -1);
        QCOMPARE(FetchMath::SteeredHost(299), -1);
    }

    // An audio index of 10 entries, 1000 bytes apart from byte 500, one every 1.5 s in a
    // time base of 1/1000; the file is 10 500 bytes and lasts 15 s.
    void playable_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("nextSearch");

        QTest::newRow("nothing yet") << qint64(0) << 0 << 0 << 0;
        // The entry starts at byte 500, and holding 500 bytes means holding bytes 0 to 499, so the
        // position must lie strictly below the byte count.
        QTest::newRow("first entry not complete") << qint64(500) << 0 << 0 << 0;
        QTest::newRow("first entry in") << qint64(501) << 0 << 0 << 1;
        // Entries at 500, 1500 and 2500 lie below 2600, so the next search starts at 3. The time
        // is that of entry 2, the last one reached: 2 * 1500 / 1000 = 3 seconds.
        QTest::newRow("three entries in") << qint64(2600) << 0 << 3 << 3;
        QTest::newRow("resumed from 3") << qint64(4501) << 3 << 6 << 5;
        // Entry 5 is not reached, so the search stays there and the time is again that of the
        // entry before it, 4 * 1.5 = 6 seconds.
        QTest::newRow("resumed beyond the bytes keeps its place") << qint64(600) << 5 << 6 << 5;
        // When the scan runs past the last entry, the result is the full length of 15 seconds and
        // the search position stays as it was passed in.
        QTest::newRow("every entry in") << qint64(9600) << 5 << 15 << 5;
        QTest::newRow("complete") << qint64(10500) << 9 << 15 << 9;
        QTest::newRow("more than complete") << qint64(20000) << 0 << 15 << 0;
    }
    void playable()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, search);
        QFETCH(int, seconds);
        QFETCH(int, nextSearch);
        int probes = 0;
        // Counts the lookups of positions, which the bound at the end of the test is about;
        // lookups of times are not counted.
        auto pos = [&probes](int i) {
            ++probes;
            return qint64(500 + 1000 * i);
        };
        auto ts = [](int i) { return qint64(1500 * i); };
        const FetchMath::Scan s = FetchMath::PlayableUntil(bytes, 10500, 15, 10, search, 1, 1000, pos, ts);
        QCOMPARE(s.seconds, seconds);
        QCOMPARE(s.search, nextSearch);
        // The scan starts where the last one stopped: it never looks at earlier entries.
        QVERIFY(probes <= 10 - search + 1);
    }

    // A whole item fetched block by block costs one look at each entry plus one per block.
    void scanIsLinear()
    {
        int probes = 0;
        auto pos = [&probes](int i) {
            ++probes;
            return qint64(100 * i);
        };
        auto ts = [](int i) { return qint64(i); };
        int search = 0, last = -1, blocks = 0;
        for (qint64 b = 64; b < 100000; b += 64, ++blocks) {
            const FetchMath::Scan s = FetchMath::PlayableUntil(b, 100000, 1000, 1000, search, 1, 1, pos, ts);
            // The playable time must not shrink as bytes arrive; starting from -1 lets the first
            // result of 0 through.
            QVERIFY(s.seconds >= last);
            last = s.seconds;
            search = s.search;
        }
        // The last block ends at byte 99968, beyond the last entry at 99900, so the full length is
        // reported before the file is complete.
        QCOMPARE(last, 1000);
        // Each block may cost one look that finds an entry not yet reached, and each entry one
        // look that passes it: at most 1000 + 1562. Starting from entry 0 each time would take
        // hundreds of thousands. The count is printed on failure.
        QVERIFY2(probes <= 1000 + blocks, qPrintable(QString::number(probes)));
    }
};

// Runs without an application object, which is enough because these tests use no event loop,
// translator or other application service.
QTEST_APPLESS_MAIN(TstFetchMath)
#include "tst_fetch_math.moc"
