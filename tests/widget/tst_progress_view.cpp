#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "library/coursesession.h"
#include "library/coursestore.h"
#include "library/metastore.h"
#include "library/progressstore.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/wcontent.h"
#include "library/wcourse.h"
#include "library/wprogress.h"
#include "library/wsegment.h"
#include "library/wside.h"
#include "menuanswer.h"
#include "playback/playbacksession.h"
#include "testutil.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Lid(12, '\x01');
const QByteArray Cid(12, '\x02');

// A video of 40 s, a text without a time, a text of one minute, an exam, a second video.
const char *const Data = R"([
    {"type":"vid","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a01","name":"Waves","time":40000,"cdn":[1,0],"size":[10,0]},
    {"type":"txt","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a02","name":"Notes","text":"<p>read me</p>"},
    {"type":"txt","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a03","name":"Long read","time":1,"text":"<p>slowly</p>"},
    {"type":"exm","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a04","name":"Quiz","exam":{"mark":50},"items":[]},
    {"type":"seg","stat":1,"name":"More"},
    {"type":"vid","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a05","name":"Tides","time":100000,"cdn":[1,0],"size":[10,0]}
])";

QByteArray id(int n) { return QByteArray::fromHex("0a0a0a0a0a0a0a0a0a0a0a0" + QByteArray::number(n)); }

} // namespace

// What the learner has done, as the course page and the course list show it, fed the way
// playback, texts and exams feed it in the running player.
class TestProgressView : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<Win> win;
    QTemporaryDir folder;

    SCourse *page() { return win->Side()->CoursePage(); }
    WContent *row(int n) { return page()->Find(id(n)); }
    WProgress *bar(int n) { return row(n)->findChild<WProgress *>(); }
    bool doneShown(int n)
    {
        auto *mark = row(n)->findChild<QLabel *>("done");
        return mark && !mark->isHidden();
    }

    void storeCourse(const QByteArray &data = Data)
    {
        CourseStore::Row r;
        r.lid = Lid;
        r.cid = Cid;
        r.info = R"({"name":"Oceans"})";
        r.data = data;
        r.path = folder.path();
        QSqlError error;
        QVERIFY(CourseStore::Put(r, 1, &error));
    }
    void showPage(const QJsonObject &user = QJsonObject(), const char *data = Data)
    {
        win->Side()->ShowCourse(Lid, Cid, QDir(folder.path()), QJsonObject{{"name", "Oceans"}},
                                QJsonDocument::fromJson(data).array(), user);
        for (WSegment *segment : page()->segments)
            segment->SetExpanded(true);  // builds the segment's rows
    }
    // Plays media `n` through the playback session from `from` to `to`, a report a second,
    // then stops it: what a listener does, without the sound.
    void play(int n, int from, int to, bool jumpedFirst = false)
    {
        PlaybackSession *session = win->Playback();
        PlaybackSession::Item item;
        item.content = page()->Find(id(n))->item;
        item.folder = QDir(folder.path());
        item.lid = Lid;
        item.cid = Cid;
        session->Start(item, false);
        const int ticket = session->Ticket();
        for (int s = from; s <= to; ++s)
            session->RunPlaying(ticket, s, jumpedFirst && s == from);
        session->Stop(false);
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        qputenv("LUMORA_CDN_PATTERN", "127.0.0.1:9/%1");  // a fetch would end at once, on loopback
    }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->ltr = true;
        win = std::make_unique<Win>();
        win->OpenCourse()->Adopt(Lid, Cid, QDir(folder.path()));
    }

    void cleanup()
    {
        win.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // Played stretches show on the row as they are stored: half of the video is half a bar
    // and no done mark; watching on to 90 % (after a jump back, overlapping) makes it done.
    void mediaRowShowsItsWatchedShare()
    {
        showPage();
        QCOMPARE(bar(1)->Percent(), 0);
        QVERIFY(!doneShown(1));
        QCOMPARE(row(1)->accessibleDescription(), QString("Not started"));

        play(1, 0, 20);
        QCOMPARE(bar(1)->Percent(), 50);
        QVERIFY(!doneShown(1));
        QCOMPARE(row(1)->accessibleDescription(), QString("50% watched"));
        QVERIFY(!bar(5)->Percent());

        play(1, 10, 36, true);
        QCOMPARE(bar(1)->Percent(), 90);
        QVERIFY(doneShown(1));
        QCOMPARE(row(1)->accessibleDescription(), QString("Done"));
        // Painted: the left part in the accent colour, the rest in the track's.
        bar(1)->resize(100, 3);
        const QImage image = bar(1)->grab().toImage();
        QCOMPARE(image.pixelColor(5, 1), QColor(0x0f, 0x8a, 0x69));
        QCOMPARE(image.pixelColor(95, 1), QColor(0x2b, 0x40, 0x48));
    }

    // While an item plays, its stretches are stored by the session's timer, without a stop,
    // so that a killed player keeps them. A session of its own: the window's would stop the
    // item when its run fails (the file is empty), and the stop stores as well.
    void playingItemIsStoredWithoutAStop()
    {
        PlaybackSession session;
        QSignalSpy progressed(&session, &PlaybackSession::Progressed);
        auto *timer = session.findChild<QTimer *>("checkpointTimer");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), PlaybackSession::CheckpointEvery);
        PlaybackSession::Item item;
        item.content.id = id(5);
        item.content.duration = 100;
        item.folder = QDir(folder.path());
        item.lid = Lid;
        item.cid = Cid;
        session.Start(item, false);
        QVERIFY(timer->isActive());
        const int ticket = session.Ticket();
        for (int s = 0; s <= 30; ++s)
            session.RunPlaying(ticket, s, false);
        QCOMPARE(ProgressStore::Read(Lid, Cid, id(5))->percent, 0);
        timer->setInterval(50);
        QTRY_COMPARE(ProgressStore::Read(Lid, Cid, id(5))->percent, 30);
        QCOMPARE(progressed.count(), 1);
        QCOMPARE(progressed.first().at(1).toInt(), 30);
        QVERIFY(timer->isActive());
        // Nothing new: the timer writes nothing more.
        QTest::qWait(200);
        QCOMPARE(progressed.count(), 1);
        session.Stop(false);
        QVERIFY(!timer->isActive());
    }

    // A text without a time is done when opened; one with a time is not done when closed
    // before it; exams are done when passed, in the record or in the exam view.
    void textsAndExamsShowTheirDoneMark()
    {
        showPage(QJsonObject{{"exams", QJsonArray{}}});
        QVERIFY(!doneShown(2));
        QVERIFY(!doneShown(4));
        QCOMPARE(row(4)->accessibleDescription(), QString("Not started"));

        win->Start(row(2));
        QVERIFY(doneShown(2));
        QCOMPARE(row(2)->accessibleDescription(), QString("Done"));
        QVERIFY(ProgressStore::Read(Lid, Cid, id(2))->done);

        win->Start(row(3));
        win->Stop(true, false);
        QVERIFY(!doneShown(3));
        QVERIFY(!ProgressStore::Read(Lid, Cid, id(3))->done);
        QVERIFY(!row(3)->findChild<WProgress *>());  // texts have no bar

        showPage(QJsonObject{{"exams", QJsonArray{"0a0a0a0a0a0a0a0a0a0a0a04"}}});
        QVERIFY(doneShown(4));
        QVERIFY(doneShown(2));  // kept across the page's rebuild
        QCOMPARE(row(4)->accessibleDescription(), QString("Done"));
    }

    // The course list counts media, texts and exams, and shows the count and its bar (which
    // also shows what is begun).
    void listShowsHowManyAreDone()
    {
        storeCourse();
        ProgressStore::AddSpans(Lid, Cid, id(1), {{0, 39}}, 40, 1);
        ProgressStore::AddSpans(Lid, Cid, id(5), {{0, 30}}, 100, 2);  // begun, not done
        ProgressStore::MarkDone(Lid, Cid, id(2));
        CourseStore::Row empty;
        empty.lid = Lid;
        empty.cid = QByteArray(12, '\x07');
        empty.info = R"({"name":"Empty"})";
        empty.data = "[]";
        QSqlError error;
        QVERIFY(CourseStore::Put(empty, 0, &error));
        win->Side()->Home();
        const QList<WCourse *> courses = win->Side()->Courses()->content->findChildren<WCourse *>();
        QCOMPARE(courses.size(), 2);
        WCourse *course = courses[0]->cid == Cid ? courses[0] : courses[1];
        WCourse *none = courses[0]->cid == Cid ? courses[1] : courses[0];
        QCOMPARE(course->tallyLabel->text(), QString("2 of 5 done"));
        QVERIFY(!course->tallyLabel->isHidden());
        QCOMPARE(course->tallyBar->Percent(), 46);  // two done, and 30 % of a third: (200 + 30) / 5
        QCOMPARE(course->accessibleDescription(), QString("2 of 5 done"));
        // Nothing to count: no line, no bar.
        QVERIFY(none->tallyLabel->isHidden());
        QVERIFY(none->tallyBar->isHidden());
    }

    // "Continue" stays hidden until something was played, then opens the item played last,
    // also when resuming is off in the settings.
    void continueOpensTheItemPlayedLast()
    {
        showPage();
        QVERIFY(page()->continueButton->isHidden());
        play(5, 0, 12);
        QTest::qWait(5);  // a later stamp
        play(1, 0, 5);
        QVERIFY(!page()->continueButton->isHidden());
        QCOMPARE(page()->ContinueItem(), row(1));

        // A new page (the course opened again) finds the last item from the store.
        showPage();
        QVERIFY(!page()->continueButton->isHidden());
        QCOMPARE(page()->ContinueItem(), row(1));
        QCOMPARE(MetaStore::Resume(id(1)).value_or(-1), 5);

        CONFS->pcont = 0;
        QTRY_VERIFY(!win->Playback()->Busy());  // the stopped runs' starts are through
        QSignalSpy asked(win->Side(), &WSide::ContinueAsked);
        page()->continueButton->click();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(win->Current(), row(1));
        QVERIFY(win->Playback()->Holds(id(1)));
        win->Stop(true, false);
    }

    // "Delete Course" forgets the course's progress: imported again, it starts afresh.
    void deleteCourseForgetsItsProgress()
    {
        storeCourse();
        ProgressStore::AddSpans(Lid, Cid, id(1), {{0, 39}}, 40, 1);
        ProgressStore::AddSpans(Lid, "\x03", id(1), {{0, 39}}, 40, 1);  // another course
        win->Side()->Home();
        auto *course = win->Side()->Courses()->content->findChild<WCourse *>();
        QVERIFY(course);
        testutil::answerMenu("Delete Course", "Delete Course");
        course->Menu(QPoint(10, 10));
        QTRY_VERIFY(ProgressStore::Course(Lid, Cid)->isEmpty());
        QCOMPARE(ProgressStore::Course(Lid, "\x03")->size(), 1);
        storeCourse();
        showPage();
        QCOMPARE(bar(1)->Percent(), 0);
        QVERIFY(page()->continueButton->isHidden());
    }

    // A course whose row could not be deleted stays in the library with its progress: before,
    // its progress was forgotten whatever the deletion did.
    void failedDeleteCourseKeepsItsProgress_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("statement fails") << "SELECT RAISE(ABORT, 'disk full')";
        QTest::newRow("row left in place") << "SELECT RAISE(IGNORE)";
    }
    void failedDeleteCourseKeepsItsProgress()
    {
        QFETCH(QString, trigger);
        storeCourse();
        ProgressStore::AddSpans(Lid, Cid, id(1), {{0, 39}}, 40, 1);
        QSqlQuery q;
        QVERIFY(q.exec("CREATE TRIGGER keep BEFORE DELETE ON courses BEGIN " + trigger + "; END"));
        win->Side()->Home();
        auto *course = win->Side()->Courses()->content->findChild<WCourse *>();
        QVERIFY(course);
        QSignalSpy deleted(course, &WCourse::Deleted);
        testutil::answerMenu("Delete Course", "Delete Course");
        course->Menu(QPoint(10, 10));
        QTest::qWait(300);
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(ProgressStore::Course(Lid, Cid)->size(), 1);
        QVERIFY(q.exec("DROP TRIGGER keep"));
    }

    // A refreshed description or a re-import that keeps the ids keeps the progress, also for
    // an item that moved and one renamed; a new item starts empty.
    void progressSurvivesARefreshedDescription()
    {
        storeCourse();
        showPage();
        play(1, 0, 20);
        win->Start(row(2));
        win->Stop(true, false);

        const char *refreshed = R"json([
            {"type":"vid","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a06","name":"New","time":40000,"cdn":[1,0],"size":[10,0]},
            {"type":"txt","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a02","name":"Notes, revised","text":"<p>x</p>"},
            {"type":"vid","stat":1,"_id":"0a0a0a0a0a0a0a0a0a0a0a01","name":"Waves (new cut)","time":40000,"cdn":[1,0],"size":[10,0]}
        ])json";
        storeCourse(refreshed);  // what a re-import or a refresh writes
        showPage(QJsonObject(), refreshed);
        QCOMPARE(bar(1)->Percent(), 50);
        QVERIFY(doneShown(2));
        QCOMPARE(bar(6)->Percent(), 0);
        QCOMPARE(page()->ContinueItem(), row(1));
    }
};

QTEST_MAIN(TestProgressView)
#include "tst_progress_view.moc"
