#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "library/metastore.h"
#include "library/progressstore.h"
#include "playback/planescaler.h"
#include "playback/playbacksession.h"
#include "playback/player.h"
#include "testutil.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// A queued frame for the output queue: a 16-pixel-wide picture, or 1024 samples of sound.
AVFrame *frame(bool picture)
{
    AVFrame *f = av_frame_alloc();
    f->width = picture ? 16 : 0;
    f->nb_samples = picture ? 0 : 1024;
    return f;
}

} // namespace

// The playback session with its real decoder, output and fetcher threads. The items are
// empty files, so every real run fails by itself ("damaged file") without the network; the
// tests add the reports that a playing run sends, under its ticket, the way the workers do.
class TestPlaybackSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<PlaybackSession> session;
    QTemporaryDir folder;

    PlaybackSession::Item item(const char *hexId, int duration = 40)
    {
        PlaybackSession::Item i;
        i.content.id = QByteArray::fromHex(hexId);
        i.content.duration = duration;
        i.folder = QDir(folder.path());
        i.lid = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");
        i.cid = QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0");
        return i;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("Lumora");
        qputenv("LUMORA_CDN_PATTERN", "127.0.0.1:9/%1");  // a fetch would end at once, on loopback
    }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->pcont = 1;
        session = std::make_unique<PlaybackSession>();
    }

    void cleanup()
    {
        session.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // A position report of the item stopped before reaches the session after the next item
    // started. It must neither show nor be recorded as the next item's: when that item then
    // fails, its resume position stays as it was, and the first keeps its own.
    void positionOfTheStoppedItemStaysWithIt()
    {
        QSignalSpy positions(session.get(), &PlaybackSession::Position);
        QSignalSpy failed(session.get(), &PlaybackSession::Failed);
        connect(session.get(), &PlaybackSession::Failed, session.get(), [this] { session->Stop(false); });

        session->Start(item("a1a1a1a1a1a1a1a1a1a1a1a1"), false);
        const int first = session->Ticket();
        session->RunPlaying(first, 0, false);
        session->RunPlaying(first, 12, false);
        session->Start(item("b2b2b2b2b2b2b2b2b2b2b2b2"), false);
        QCOMPARE(MetaStore::Resume(QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1")).value_or(-1), 12);
        const int positionsBefore = positions.count();

        session->RunPlaying(first, 13, false);  // sent by the first run just before its stop
        session->RunPlaying(first, 14, true);
        QCOMPARE(positions.count(), positionsBefore);

        QVERIFY(failed.wait(10000));  // the second item's real run: its file is empty
        QCOMPARE(MetaStore::Resume(QByteArray::fromHex("b2b2b2b2b2b2b2b2b2b2b2b2")).value_or(-1), 0);
        QCOMPARE(MetaStore::Resume(QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1")).value_or(-1), 12);
    }

    // A stretch is recorded from the current run's reports only: a late report of the item
    // before, arriving ahead of the next item's resumed start, opens no stretch in it.
    void lateReportOpensNoStretchInTheNextItem()
    {
        session->Start(item("a1a1a1a1a1a1a1a1a1a1a1a1"), false);
        const int first = session->Ticket();
        session->RunPlaying(first, 0, false);
        session->RunPlaying(first, 25, false);
        session->Start(item("b2b2b2b2b2b2b2b2b2b2b2b2"), false);
        const int second = session->Ticket();
        QVERIFY(second != first);
        QSignalSpy viewed(session.get(), &PlaybackSession::Viewed);
        session->RunPlaying(first, 26, false);   // late, from the first item
        session->RunPlaying(second, 100, true);  // resumed at 100 s
        session->RunPlaying(second, 101, false);
        session->RunPlaying(second, 102, false);
        session->Stop(false);
        QCOMPARE(viewed.count(), 0);  // 100…102 s is too short to count; nothing else was watched
        QCOMPARE(MetaStore::Resume(QByteArray::fromHex("b2b2b2b2b2b2b2b2b2b2b2b2")).value_or(-1), 102);
    }

    // While an item plays, its place is written every CheckpointEvery without a stop: the
    // resume position, the watched seconds and the viewing report so far (held until the stop
    // replaces it), so that a process killed meanwhile loses at most that much.
    void playingItemKeepsItsPlace()
    {
        const QByteArray id = QByteArray::fromHex("c4c4c4c4c4c4c4c4c4c4c4c4");
        QSignalSpy held(session.get(), &PlaybackSession::Held);
        QSignalSpy viewed(session.get(), &PlaybackSession::Viewed);
        auto *timer = session->findChild<QTimer *>("checkpointTimer");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), PlaybackSession::CheckpointEvery);
        QVERIFY(PlaybackSession::CheckpointEvery <= 10000);
        session->Start(item("c4c4c4c4c4c4c4c4c4c4c4c4"), false);
        QVERIFY(timer->isActive());
        const int ticket = session->Ticket();
        session->RunStarted(ticket, 640, 360, 0);
        for (int s = 0; s <= 14; ++s)
            session->RunPlaying(ticket, s, false);
        QCOMPARE(MetaStore::Resume(id).value_or(-1), 0);
        timer->setInterval(50);
        QTRY_COMPARE(MetaStore::Resume(id).value_or(-1), 14);
        QTRY_COMPARE(held.count(), 1);
        QCOMPARE(held.first().at(2).toByteArray(), PlayMath::ViewPayload(id, {{0, 3}}));
        QCOMPARE(ProgressStore::Read(QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1"), QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0"), id)->spans, (Progress::Spans{{0, 14}}));
        QTest::qWait(200);
        QCOMPARE(held.count(), 1);  // nothing new, nothing written again
        for (int s = 15; s <= 20; ++s)
            session->RunPlaying(ticket, s, false);
        QTRY_COMPARE(MetaStore::Resume(id).value_or(-1), 20);
        QTRY_COMPARE(held.count(), 2);
        QCOMPARE(held.last().at(2).toByteArray(), PlayMath::ViewPayload(id, {{0, 4}}));
        session->Stop(false);
        QVERIFY(!timer->isActive());
        QCOMPARE(viewed.count(), 1);
        QCOMPARE(viewed.first().at(0).toByteArray(), PlayMath::ViewPayload(id, {{0, 4}}));
    }

    // A write of the watched seconds that fails is not reported as stored: no Progressed
    // (the course page would show progress the database does not hold), and the next write
    // tries again with everything watched.
    void failedProgressWriteIsNotReported()
    {
        const QByteArray id = QByteArray::fromHex("e6e6e6e6e6e6e6e6e6e6e6e6");
        QSqlQuery q;
        QVERIFY(ProgressStore::Course("", ""));  // makes the table
        QVERIFY(q.exec("CREATE TRIGGER full BEFORE INSERT ON progress BEGIN SELECT RAISE(FAIL, 'disk full'); END"));
        QSignalSpy progressed(session.get(), &PlaybackSession::Progressed);
        auto *timer = session->findChild<QTimer *>("checkpointTimer");
        session->Start(item("e6e6e6e6e6e6e6e6e6e6e6e6"), false);
        const int ticket = session->Ticket();
        session->RunStarted(ticket, 640, 360, 0);
        for (int s = 0; s <= 20; ++s)
            session->RunPlaying(ticket, s, false);
        timer->setInterval(50);
        QTRY_COMPARE(MetaStore::Resume(id).value_or(-1), 20);  // a checkpoint ran
        QCOMPARE(progressed.count(), 0);
        QVERIFY(q.exec("DROP TRIGGER full"));
        QTRY_COMPARE(progressed.count(), 1);
        QCOMPARE(progressed.first().at(1).toInt(), 50);  // 0…20 of 40 s, kept for the retry
        session->Stop(false);
    }

    // A run that could not start at the stored resume point (the file was not fetched that
    // far) keeps that point unless it plays past it; a run that started there stores as usual.
    void resumePointNotAppliedIsKept_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("stored");
        QTest::newRow("started from 0, stopped at 20") << 0 << 20 << 300;
        QTest::newRow("started from 0, played past") << 0 << 305 << 305;
        QTest::newRow("resumed at 300") << 300 << 310 << 310;
    }
    void resumePointNotAppliedIsKept()
    {
        QFETCH(int, from);
        QFETCH(int, last);
        QFETCH(int, stored);
        const QByteArray id = QByteArray::fromHex("d5d5d5d5d5d5d5d5d5d5d5d5");
        QVERIFY(MetaStore::SetResume(id, 300));
        session->Start(item("d5d5d5d5d5d5d5d5d5d5d5d5", 600), false);
        const int ticket = session->Ticket();
        session->RunStarted(ticket, 640, 360, from);
        session->RunPlaying(ticket, from, from != 0);
        for (int s = from + 1; s <= last; ++s)
            session->RunPlaying(ticket, s, false);
        session->Stop(false);
        QCOMPARE(MetaStore::Resume(id).value_or(-1), stored);
    }

    // Reports of a stopped run (loading, pictures, the file's progress, its start, a failure)
    // reach nobody: after leaving a course no loading ring comes back, and a refused item's
    // overlay is not covered by the previous video's buffering.
    void reportsOfAStoppedRunAreDropped()
    {
        QSignalSpy loading(session.get(), &PlaybackSession::Loading);
        QSignalSpy pictures(session.get(), &PlaybackSession::Picture);
        QSignalSpy fetched(session.get(), &PlaybackSession::Fetched);
        QSignalSpy started(session.get(), &PlaybackSession::Started);
        QSignalSpy failed(session.get(), &PlaybackSession::Failed);

        session->Start(item("a1a1a1a1a1a1a1a1a1a1a1a1"), false);
        const int ticket = session->Ticket();
        session->RunLoading(ticket, 0.25, QString());
        QCOMPARE(loading.count(), 1);
        session->Stop(false);
        QTest::qWait(300);  // the real run's own reports come and go meanwhile
        const int loadingBefore = loading.count(), failedBefore = failed.count();

        session->RunLoading(ticket, 0.5, QString());
        session->RunFetched(ticket, 20);
        session->RunStarted(ticket, 640, 360, 0);
        session->RunPicture(ticket, av_frame_alloc());  // freed by the session
        session->RunFailed(ticket, 13, 0, QString());
        QCOMPARE(loading.count(), loadingBefore);
        QCOMPARE(pictures.count(), 0);
        QCOMPARE(fetched.count(), 0);
        QCOMPARE(started.count(), 0);
        QCOMPARE(failed.count(), failedBefore);
    }

    // A pause made while the item is still loading holds when its run begins (and with it,
    // later, its sound): the controls keep showing "paused".
    void pauseWhileLoadingHolds()
    {
        QSignalSpy playing(session.get(), &PlaybackSession::PlayingChanged);
        session->Start(item("a1a1a1a1a1a1a1a1a1a1a1a1"), false);
        const int ticket = session->Ticket();
        session->PauseToggle();
        QVERIFY(!session->Playing());
        session->RunPlaying(ticket, -1, false);  // the run begins
        QVERIFY(!session->Playing());
        QVERIFY(!playing.isEmpty());
        QCOMPARE(playing.last().at(0).toBool(), false);
        session->PauseToggle();
        QVERIFY(session->Playing());
    }

    // "Delete File" right after the item was stopped, while its run had been admitted but had
    // not opened the file yet: the run must not create the file again once it goes on.
    void removedFileStaysGoneAfterAStoppedRunGoesOn()
    {
        PlaybackSession::Item video = item("d1d1d1d1d1d1d1d1d1d1d1d1");
        video.content.sizes = {{1000, 0}};
        video.content.masks = {{1, 0}};
        const QString path = folder.filePath(video.content.FileName(Ident::Variant::Full));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000, 'x'));
        }

        // The run's first log line holds the decoder thread until the stop and the removal are done.
        static QSemaphore admitted, goOn;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.startsWith("item started") && QThread::currentThread() != qApp->thread()) {
                admitted.release();
                goOn.tryAcquire(1, 10000);
            }
            if (previous)
                previous(type, context, text);
        });
        session->Start(video, false);
        const bool held = admitted.tryAcquire(1, 10000);
        session->Stop(false);
        session->Remove(video.content, video.folder);
        goOn.release();
        QTest::qWait(500);  // the run goes on, sees its stop and ends
        qInstallMessageHandler(previous);
        QVERIFY(held);
        QVERIFY(!QFile::exists(path));
    }

    // The picture limit holds whatever wakes the wait: a sound frame taken from a queue whose
    // pictures are at their limit leaves no room for one more picture; a picture taken does.
    void pictureLimitHoldsWhenSoundIsTaken()
    {
        Player player(nullptr);
        player.running = true;
        player.Push(frame(false));
        for (int i = 0; i < PlayMath::PictureLimit; ++i)
            player.Push(frame(true));
        std::atomic<bool> through{false};
        std::thread waiter([&] {
            player.Push(frame(true));
            through = true;
        });
        QTest::qWait(200);
        const bool heldWhileFull = !through;
        AVFrame *taken = player.Take();  // the sound frame at the head
        const bool tookSound = taken && taken->width == 0;
        av_frame_free(&taken);
        QTest::qWait(300);
        const bool heldAfterSound = !through;
        taken = player.Take();  // a picture: now there is room
        av_frame_free(&taken);
        QTRY_VERIFY_WITH_TIMEOUT(through, 5000);
        waiter.join();
        QVERIFY(heldWhileFull);
        QVERIFY(tookSound);
        QVERIFY(heldAfterSound);
        QCOMPARE(player.Queued(), PlayMath::PictureLimit);
        player.Halt();
    }

    void pictureWaitsForRoomBeforeScaling_data()
    {
        QTest::addColumn<bool>("halt");
        QTest::newRow("queue flushed") << false;
        QTest::newRow("output halted") << true;
    }

    // The decoder scales a picture only once the output queue has room for it. With the
    // pictures at their limit the wait holds (sound still gets in), and it ends when the
    // queue is flushed or the output halts.
    void pictureWaitsForRoomBeforeScaling()
    {
        QFETCH(bool, halt);
        Player player(nullptr);
        player.running = true;
        for (int i = 0; i < PlayMath::PictureLimit; ++i)
            player.Push(frame(true));
        player.Push(frame(false));
        QCOMPARE(player.Queued(), PlayMath::PictureLimit + 1);

        std::atomic<bool> through{false};
        std::thread waiter([&] {
            player.AwaitPictureRoom();
            through = true;
        });
        QTest::qWait(300);
        const bool heldWhileFull = !through;
        if (halt)
            player.Halt();
        else
            player.Flush();
        QTRY_VERIFY_WITH_TIMEOUT(through, 5000);
        waiter.join();
        QVERIFY(heldWhileFull);
        QCOMPARE(player.Queued(), 0);

        // With room (or once stopped) there is no wait at all.
        player.running = !halt;
        std::thread again([&] { player.AwaitPictureRoom(); through = false; });
        QTRY_VERIFY_WITH_TIMEOUT(!through, 5000);
        again.join();
    }

    // The painter surface's pictures wait as the scaler's 4:2:0 planes at the shown size, each
    // holding a buffer of the scaler's pool: the limit holds for them as for any picture, and
    // a buffer goes back to the pool once its picture is shown and freed, so the pool holds only
    // what is alive (the queued pictures and the one being made).
    void queuedPlanesHoldOnlyWhatIsAlive()
    {
        AVFrame *source = av_frame_alloc();
        source->format = AV_PIX_FMT_YUV420P;
        source->width = 1920;
        source->height = 1080;
        QVERIFY(av_frame_get_buffer(source, 0) >= 0);
        for (int plane = 0; plane < 3; ++plane)
            memset(source->data[plane], 128, size_t(source->linesize[plane]) * (plane ? 540 : 1080));
        PlaneScaler scaler(1);
        scaler.SetSize(928, 522);
        auto scaled = [&] { return av_frame_clone(scaler.Scale(source)); };  // as the graph's sink hands it on

        Player player(nullptr);
        player.running = true;
        QSet<const uint8_t *> buffers;
        for (int i = 0; i < PlayMath::PictureLimit; ++i) {
            AVFrame *f = scaled();
            QVERIFY(f);
            QCOMPARE(f->format, int(AV_PIX_FMT_YUV420P));
            QCOMPARE(QSize(f->width, f->height), QSize(928, 522));
            buffers << f->data[0];
            player.Push(f);
        }
        QCOMPARE(buffers.size(), PlayMath::PictureLimit);
        AVFrame *next = scaled();  // the one being made: a buffer of its own
        QVERIFY(next && !buffers.contains(next->data[0]));
        std::atomic<bool> through{false};
        std::thread waiter([&] {
            player.Push(next);
            through = true;
        });
        QTest::qWait(200);
        const bool heldWhileFull = !through;
        AVFrame *shown = player.Take();
        QVERIFY(shown && buffers.contains(shown->data[0]));
        const uint8_t *freed = shown->data[0];
        av_frame_free(&shown);
        QTRY_VERIFY_WITH_TIMEOUT(through, 5000);
        waiter.join();
        QVERIFY(heldWhileFull);
        QCOMPARE(player.Queued(), PlayMath::PictureLimit);
        // The scaler let go of `next` when it made the one after: the freed buffer comes back.
        AVFrame *after = scaled();
        QVERIFY(after);
        QCOMPARE(after->data[0], freed);
        av_frame_free(&after);
        player.Halt();
        av_frame_free(&source);
    }
};

QTEST_MAIN(TestPlaybackSession)
#include "tst_playback_session.moc"
