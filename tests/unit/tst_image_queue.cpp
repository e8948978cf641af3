// The image fetches of course opening: a few at a time, each key at most once per opening,
// every asker's `done` once, waiting keys dropped at a new opening while running ones keep
// their slot, and calls back into the queue from `start` and `done`.
#include "library/imagequeue.h"

#include <QtTest>

namespace {

// Runs a script against a queue and records what it did. Steps:
//   "k:n"  asker n asks for key k
//   "-k"   the fetch of key k ends
//   "R"    a new opening (Reset)
struct Run
{
    QStringList starts; // keys, in the order their fetches started
    QStringList dones;  // askers, in the order their `done` ran
    int most = 0;       // the most fetches running at once
    int running = 0, waiting = 0;
};

Run play(int limit, const QStringList &script)
{
    Run run;
    ImageQueue queue(limit);
    for (const QString &step : script) {
        if (step == QLatin1String("R")) {
            queue.Reset();
        } else if (step.startsWith(QLatin1Char('-'))) {
            queue.Finished(step.mid(1));
        } else {
            const QString key = step.section(QLatin1Char(':'), 0, 0);
            const QString asker = step.section(QLatin1Char(':'), 1, 1);
            queue.Ask(key, [&run, key] { run.starts << key; }, [&run, asker] { run.dones << asker; });
        }
        run.most = qMax(run.most, queue.Running());
    }
    run.running = queue.Running();
    run.waiting = queue.Waiting();
    return run;
}

} // namespace

class TstImageQueue : public QObject
{
    Q_OBJECT

private slots:
    void script_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("dones");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("waiting");

        QTest::newRow("burst: three at a time, in the order asked")
            << 3 << QStringList{"a:1", "b:2", "c:3", "d:4", "e:5", "-b", "-a", "-d", "-c", "-e"}
            << QStringList{"a", "b", "c", "d", "e"} << QStringList{"2", "1", "4", "3", "5"} << 3 << 0;
        QTest::newRow("nothing more starts while all slots are taken")
            << 3 << QStringList{"a:1", "b:2", "c:3", "d:4", "e:5", "f:6", "g:7"}
            << QStringList{"a", "b", "c"} << QStringList{} << 3 << 4;
        QTest::newRow("a name listed twice while it waits is fetched once")
            << 1 << QStringList{"a:1", "b:2", "b:3", "-a", "-b"}
            << QStringList{"a", "b"} << QStringList{"1", "2", "3"} << 1 << 0;
        QTest::newRow("asked again while running: joins, one fetch, both told")
            << 3 << QStringList{"a:1", "a:2", "-a"} << QStringList{"a"} << QStringList{"1", "2"} << 1 << 0;
        QTest::newRow("asked after its fetch ended: told at once, not fetched again")
            << 3 << QStringList{"a:1", "-a", "a:2", "a:3"} << QStringList{"a"} << QStringList{"1", "2", "3"} << 1 << 0;
        QTest::newRow("the end of a key not running is ignored")
            << 1 << QStringList{"a:1", "b:2", "-b", "-x", "-a", "-a"}
            << QStringList{"a", "b"} << QStringList{"1"} << 1 << 0;
        QTest::newRow("a new opening fetches again")
            << 3 << QStringList{"a:1", "-a", "R", "a:2", "-a"} << QStringList{"a", "a"} << QStringList{"1", "2"} << 1 << 0;
        QTest::newRow("a new opening drops the waiting, running ones keep their slots")
            << 2 << QStringList{"a:1", "b:2", "c:3", "d:4", "R", "x:5", "-a", "-b", "-x", "c:6", "-c"}
            << QStringList{"a", "b", "x", "c"} << QStringList{"1", "2", "5", "6"} << 2 << 0;
        QTest::newRow("a running key asked after a new opening joins and counts as fetched")
            << 2 << QStringList{"a:1", "R", "a:2", "-a", "a:3"} << QStringList{"a"} << QStringList{"1", "2", "3"} << 1 << 0;
        QTest::newRow("a running key not asked again may be fetched in the new opening")
            << 2 << QStringList{"a:1", "R", "-a", "a:2"} << QStringList{"a", "a"} << QStringList{"1"} << 1 << 0;
        QTest::newRow("a limit below one is one")
            << 0 << QStringList{"a:1", "b:2", "-a"} << QStringList{"a", "b"} << QStringList{"1"} << 1 << 0;
    }
    void script()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, script);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, dones);
        QFETCH(int, most);
        QFETCH(int, waiting);
        const Run run = play(limit, script);
        QCOMPARE(run.starts, starts);
        QCOMPARE(run.dones, dones);
        QCOMPARE(run.most, most);
        QCOMPARE(run.waiting, waiting);
    }

    // A fetch that ends before its `start` returns (a failure known at once) frees its slot for
    // the next without recursion: a long backlog of such keys drains in one loop, each once.
    void startThatEndsAtOnce()
    {
        ImageQueue queue(2);
        QStringList starts, dones;
        int depth = 0, deepest = 0;
        for (int i = 0; i < 500; ++i) {
            const QString key = QString::number(i);
            const bool atOnce = i >= 2; // the first two run until told
            queue.Ask(
                key,
                [&, key, atOnce] {
                    deepest = qMax(deepest, ++depth);
                    starts << key;
                    if (atOnce)
                        queue.Finished(key);
                    --depth;
                },
                [&dones, key] { dones << key; });
        }
        QCOMPARE(starts, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(queue.Waiting(), 498);
        queue.Finished(QStringLiteral("0"));
        QCOMPARE(starts.size(), 500);
        QCOMPARE(queue.Running(), 1);
        QCOMPARE(queue.Waiting(), 0);
        queue.Finished(QStringLiteral("1"));
        QCOMPARE(deepest, 1);
        QStringList expected;
        for (int i = 2; i < 500; ++i)
            expected << QString::number(i);
        QCOMPARE(starts.mid(2), expected);
        QCOMPARE(dones, expected + (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    }

    // A `done` that asks for more (as an image view asking for the next picture): the queue is
    // consistent while the `done`s run, and what they ask for follows the limit and the rules.
    void doneThatAsksAgain()
    {
        ImageQueue queue(1);
        QStringList starts, dones;
        auto fetch = [&starts](const QString &key) { return [&starts, key] { starts << key; }; };
        queue.Ask(QStringLiteral("a"), fetch(QStringLiteral("a")), [&] {
            dones << QStringLiteral("a");
            queue.Ask(QStringLiteral("a"), fetch(QStringLiteral("a")), [&dones] { dones << QStringLiteral("a again"); });
            queue.Ask(QStringLiteral("b"), fetch(QStringLiteral("b")), [&dones] { dones << QStringLiteral("b"); });
            queue.Ask(QStringLiteral("c"), fetch(QStringLiteral("c")), [&dones] { dones << QStringLiteral("c"); });
        });
        queue.Ask(QStringLiteral("b"), fetch(QStringLiteral("b")), [&dones] { dones << QStringLiteral("b first"); });
        QCOMPARE(starts, QStringList{QStringLiteral("a")});
        queue.Finished(QStringLiteral("a"));
        // "b" took the freed slot before the `done`s ran; "c" waits behind it.
        QCOMPARE(starts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(dones, (QStringList{QStringLiteral("a"), QStringLiteral("a again")}));
        QCOMPARE(queue.Running(), 1);
        QCOMPARE(queue.Waiting(), 1);
        queue.Finished(QStringLiteral("b"));
        queue.Finished(QStringLiteral("c"));
        QCOMPARE(starts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(dones, (QStringList{QStringLiteral("a"), QStringLiteral("a again"), QStringLiteral("b first"),
                                     QStringLiteral("b"), QStringLiteral("c")}));
    }

    // A `done` that starts a new opening (the course left from a callback) drops what waits.
    void doneThatResets()
    {
        ImageQueue queue(1);
        QStringList starts, dones;
        queue.Ask(QStringLiteral("a"), [&starts] { starts << QStringLiteral("a"); }, [&] {
            dones << QStringLiteral("a");
            queue.Reset();
        });
        queue.Ask(QStringLiteral("b"), [&starts] { starts << QStringLiteral("b"); }, [&dones] { dones << QStringLiteral("b"); });
        queue.Ask(QStringLiteral("c"), [&starts] { starts << QStringLiteral("c"); }, [&dones] { dones << QStringLiteral("c"); });
        queue.Finished(QStringLiteral("a"));
        // "b" had already taken the slot when "a"'s `done` ran: it goes on; "c" is dropped.
        QCOMPARE(starts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        queue.Finished(QStringLiteral("b"));
        QCOMPARE(dones, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(queue.Running(), 0);
        QCOMPARE(queue.Waiting(), 0);
    }
};

QTEST_APPLESS_MAIN(TstImageQueue)
#include "tst_image_queue.moc"
