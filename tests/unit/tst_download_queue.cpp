#include "core/database.h"
#include "core/ident.h"
#include "downloads/downloadqueue.h"
#include "downloads/downloadstore.h"
#include "library/coursestore.h"
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxyFactory>
#include <QSet>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Lid = QByteArray::fromHex("0102030405060708090a0b0c");
const QByteArray CidA = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
const QByteArray CidB = QByteArray::fromHex("b1b2b3b4b5b6b7b8b9babbbc");
constexpr int FileSize = 1000;

QByteArray mediaId(int n) { return QByteArray::fromHex("5f5f5f5f5f5f5f5f5f5f5f") + char(n); }
int number(const QByteArray &mid) { return mid.at(11); }

} // namespace

// The download queue without a widget, over a real database and real files: its worker runs on
// its thread, and a file already complete on disk comes back finished at once, so every entry
// handed out that is not kept busy leaves the queue. Course A queues media 1, 2 and 3, course B
// media 4.
class TestDownloadQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<DownloadQueue> queue;
    QString folderA, folderB;
    QSet<int> partial;   // media with incomplete files: the worker keeps on them (its requests go nowhere)
    QList<int> handed;   // media handed to the worker, in order, as the queue's signals tell it
    QSet<int> fetching;  // entry ids shown as fetched
    QList<int> followed; // entry ids as a view following EntryAdded and EntryRemoved has them
    int news = 0;        // signals of the queue so far

    QString path(int n) const
    {
        const QString name = Ident::MediaFileName(mediaId(n), Ident::Variant::Full);
        return QDir(n == 4 ? folderB : folderA).filePath(name);
    }

    bool write(int n, int bytes)
    {
        QFile f(path(n));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(bytes, 'x')) == bytes;
    }

    // Waits until the queue has done what it can: nothing reported for 300 ms and the worker
    // idle, or busy with a file it keeps on.
    bool settle()
    {
        QElapsedTimer total, quiet;
        total.start();
        quiet.start();
        int seen = news;
        while (total.elapsed() < 10000) {
            QTest::qWait(50);
            if (news != seen) {
                seen = news;
                quiet.restart();
                continue;
            }
            const DownloadQueue::Entry *current = queue->Find(queue->Current());
            const bool keptBusy = current && partial.contains(number(current->mid));
            if (quiet.elapsed() >= 300 && (!queue->Busy() || keptBusy))
                return true;
        }
        return false;
    }

    // One line per entry left: its media number, then "waiting", "interrupted" or "failed".
    QStringList left() const
    {
        QStringList out;
        for (const DownloadQueue::Entry &e : queue->Entries()) {
            QString line = QString::number(number(e.mid));
            if (e.waiting)
                line += " waiting";
            if (e.state < 0)
                line += " interrupted";
            else if (e.state > 0)
                line += " failed";
            out << line;
        }
        return out;
    }

    QList<int> ids() const
    {
        QList<int> out;
        for (const DownloadQueue::Entry &e : queue->Entries())
            out << e.id;
        return out;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
        // Files kept incomplete make the worker ask the network: nothing leaves the machine.
        qputenv("http_proxy", "http://127.0.0.1:9");
        qputenv("https_proxy", "http://127.0.0.1:9");
        qputenv("no_proxy", "");
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        folderA = home->path() + "/a";
        folderB = home->path() + "/b";
        QSqlError error;
        for (const auto &[cid, folder] : {qMakePair(CidA, folderA), qMakePair(CidB, folderB)}) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(CourseStore::Put({Lid, cid, "{}", "[]", folder, 1}, 1, &error));
        }
        for (int n = 1; n <= 4; ++n)
            QVERIFY(DownloadStore::Insert(Lid, n == 4 ? CidB : CidA, mediaId(n), 0, FileSize,
                                          QString("Lesson %1").arg(n)));
        handed.clear();
        fetching.clear();
        followed.clear();
        news = 0;
    }

    void cleanup()
    {
        queue.reset();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // The hand-out rules, step by step (the queue settles after each):
    //   open: the window opens over the whole day; pause, resume: the pause button;
    //   claim N, release: the player takes media N and lets go of it;
    //   hold, hold N: "Delete Files" of course A, "Delete File" of media N, before the files go;
    //   opened, opened B: course A or B is opened; deleted: "Delete Course" of course A;
    //   fix: the files that could not be opened become complete ones; reset: Reset Errors;
    //   stale report: a failure report of the hand-out before the latest one arrives.
    void handOut_data()
    {
        QTest::addColumn<QList<int>>("kept");     // media whose files stay incomplete
        QTest::addColumn<QList<int>>("blocked");  // media whose file paths are folders: they cannot be opened
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("handedOut");  // media, in hand-out order
        QTest::addColumn<QStringList>("remaining");

        const QList<int> none;
        QTest::newRow("queue order") << none << none << QStringList{"open"} << QList<int>{1, 2, 3, 4}
                                     << QStringList();
        QTest::newRow("paused: nothing") << none << none << QStringList{"pause", "open"} << none
                                         << QStringList{"1", "2", "3", "4"};
        QTest::newRow("claimed media skipped until released")
            << none << none << QStringList{"claim 1", "open", "resume", "release"} << QList<int>{2, 3, 4, 1}
            << QStringList();
        QTest::newRow("claimed while fetched: let go, skipped")
            << QList<int>{1} << none << QStringList{"open", "claim 1", "resume"} << QList<int>{1, 2, 3, 4}
            << QStringList{"1 interrupted"};
        QTest::newRow("held course waits, another course opened")
            << none << none << QStringList{"hold", "open", "opened B"} << QList<int>{4}
            << QStringList{"1 waiting", "2 waiting", "3 waiting"};
        QTest::newRow("held course goes on when opened")
            << none << none << QStringList{"hold", "open", "opened"} << QList<int>{4, 1, 2, 3} << QStringList();
        QTest::newRow("held file waits") << none << none << QStringList{"hold 2", "open"} << QList<int>{1, 3, 4}
                                         << QStringList{"2 waiting"};
        QTest::newRow("held while fetched: let go, waits")
            << QList<int>{1} << none << QStringList{"open", "hold 1"} << QList<int>{1, 2, 3, 4}
            << QStringList{"1 waiting interrupted"};
        QTest::newRow("course deleted: entries and rows gone")
            << none << none << QStringList{"deleted"} << none << QStringList{"4"};
        QTest::newRow("course deleted while fetched")
            << QList<int>{1} << none << QStringList{"open", "deleted"} << QList<int>{1, 4} << QStringList();
        QTest::newRow("failed skipped")
            << none << QList<int>{1, 3} << QStringList{"open", "fix", "pause", "resume"} << QList<int>{1, 2, 3, 4}
            << QStringList{"1 failed", "3 failed"};
        QTest::newRow("an older hand-out's report marks nothing")
            << QList<int>{1} << none << QStringList{"open", "stale report"} << QList<int>{1}
            << QStringList{"1", "2", "3", "4"};
        QTest::newRow("reset makes failed ones pending")
            << none << QList<int>{1, 3} << QStringList{"open", "fix", "reset"} << QList<int>{1, 2, 3, 4, 1, 3}
            << QStringList();
    }

    void handOut()
    {
        QFETCH(QList<int>, kept);
        QFETCH(QList<int>, blocked);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, handedOut);
        QFETCH(QStringList, remaining);
        partial = QSet<int>(kept.begin(), kept.end());
        for (int n = 1; n <= 4; ++n) {
            if (blocked.contains(n))
                QVERIFY(QDir().mkpath(path(n)));
            else
                QVERIFY(write(n, partial.contains(n) ? 10 : FileSize));
        }

        queue = std::make_unique<DownloadQueue>();
        followed = ids();
        connect(queue.get(), &DownloadQueue::EntryAdded, this, [this](int id) {
            ++news;
            followed << id;
        });
        connect(queue.get(), &DownloadQueue::EntryRemoved, this, [this](int id) {
            ++news;
            followed.removeAll(id);
            fetching.remove(id);
        });
        connect(queue.get(), &DownloadQueue::EntryChanged, this, [this](int id) {
            ++news;
            const DownloadQueue::Entry *e = queue->Find(id);
            QVERIFY(e);
            if (e->fetching && !fetching.contains(id))
                handed << number(e->mid);
            if (e->fetching)
                fetching.insert(id);
            else
                fetching.remove(id);
        });
        connect(queue.get(), &DownloadQueue::StateChanged, this, [this] { ++news; });

        for (const QString &step : steps) {
            const QStringList words = step.split(' ');
            const int n = words.size() > 1 ? words[1].toInt() : 0;
            if (step == "open") {
                queue->Set(0, 24);
                QVERIFY(queue->InWindow());
            } else if (step == "pause" || step == "resume") {
                queue->Pause(step == "pause");
            } else if (words[0] == "claim") {
                queue->Claim(mediaId(n));
                QVERIFY(!queue->Busy());
                QCOMPARE(queue->Claimed(), mediaId(n));
            } else if (step == "release") {
                queue->Release();
                QVERIFY(queue->Claimed().isEmpty());
            } else if (words[0] == "hold") {
                queue->Hold(Lid, CidA, n ? mediaId(n) : QByteArray());
                QVERIFY(!queue->Busy());
            } else if (step == "opened") {
                queue->CourseOpened(Lid, CidA);
            } else if (step == "opened B") {
                queue->CourseOpened(Lid, CidB);
            } else if (step == "deleted") {
                QSqlError error;
                QVERIFY(CourseStore::Delete(Lid, CidA, &error));
                queue->CourseDeleted(Lid, CidA);
            } else if (step == "fix") {
                for (int b : blocked) {
                    QVERIFY(QDir(path(b)).removeRecursively());
                    QVERIFY(write(b, FileSize));
                }
            } else if (step == "stale report") {
                queue->Report(queue->Ticket() - 1, 0.25, 404, 0);
            } else if (step == "reset") {
                queue->Reset();
                QVERIFY(!queue->Failed());
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
            QVERIFY2(settle(), qPrintable("after " + step));
        }

        QCOMPARE(handed, handedOut);
        QCOMPARE(left(), remaining);
        QCOMPARE(followed, ids());
        QCOMPARE(queue->Failed(), remaining.join(' ').contains("failed"));
        // The table holds exactly the entries left, in the same order.
        const std::optional<QVector<DownloadStore::Entry>> stored = DownloadStore::List();
        QVERIFY(stored);
        QList<int> rows;
        for (const DownloadStore::Entry &e : *stored)
            rows << e.id;
        QCOMPARE(rows, ids());
    }
};

QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "tst_download_queue.moc"
