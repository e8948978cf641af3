/*
 * Feeds small JSON course descriptions to the course page of a real main window and checks the
 * resulting widgets, menus, signals and download rows. Before a test function or data row runs,
 * init makes a new data home, database, configuration and window holding an adopted course, and
 * cleanup takes them down with the window first and the home last. Most tests then call Course on
 * the page with a parsed array, fetch rows with Item and segments with the local helper, and act
 * by clicks, Search or Mark. The temporary course folder is the one thing the tests share for the
 * whole run, so files written there outlive a single test.
 */
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/icons.h"
#include "downloads/downloadqueue.h"
#include "downloads/sdownloads.h"
#include "library/coursesession.h"
#include "library/cueindexer.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/wcontent.h"
#include "library/wcuehit.h"
#include "library/wexam.h"
#include "library/wmedia.h"
#include "library/wseghead.h"
#include "library/wsegment.h"
#include "library/wside.h"
#include "testutil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Text that is not valid JSON yields an empty array instead of an error, so a typo in a course
// literal shows up as missing contents in the checks that follow.
QJsonArray parse(const char *json) { return QJsonDocument::fromJson(json).array(); }

// The entries of the next pop-up menu that `open` shows; the menu is closed again, or
// `pick` is triggered when given.
QStringList menuEntries(const std::function<void()> &open, const QString &pick = QString())
{
    // The timer can fire only while open() runs an event loop, so this works for a menu that
    // blocks until it is closed. Had open() returned at once, the local timer would be destroyed
    // unfired and the list would come back empty.
    QStringList entries;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // No pop-up is active yet, so the timer stays on and looks again 10 ms later.
        if (!menu)
            return;
        // Stopped before anything is triggered: a handler that runs an event loop of its own would
        // otherwise let the timer fire again and append the entries twice.
        poll.stop();
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            // Precondition: the menu's actions are QWidgetActions whose default widget is a
            // QLabel. A separator or a plain action would make one of these casts null.
            const QString text = qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(a)->defaultWidget())->text();
            entries << text;
            if (text == pick)
                chosen = a;
        }
        // Triggered after the loop, so the returned list is complete even when an entry is picked.
        if (chosen)
            chosen->trigger();
        // Triggering an action from code does not close its menu. Closing it here is what lets the
        // blocked open() return.
        menu->close();
    });
    poll.start();
    open();
    return entries;
}

// Creates a file of exactly size bytes, replacing an existing one. The data is flushed when f goes
// out of scope, so the size on disk is right on return. A failing QVERIFY leaves just this helper;
// the calling test carries on.
void writeFile(const QString &path, int size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data supplies
// the rows for the slot of the same name without that ending.
class TestCoursePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<Win> win;
    // Lives as long as the test object, not one test, so a test that needs a file to be absent has
    // to remove it itself.
    QTemporaryDir folder;

    // Looked up at each call because init replaces the window, so a page pointer must not be kept
    // from one test to the next.
    SCourse *page() { return win->Side()->CoursePage(); }
    // Looks at the direct children of the page's content alone. QObject lists children in the
    // order they were added, which lets the tests take index 0 as the first segment of their JSON.
    QList<WSegment *> segments()
    {
        QList<WSegment *> list;
        for (QObject *child : page()->content->children())
            if (auto *s = qobject_cast<WSegment *>(child))
                list << s;
        return list;
    }

private slots:
    // Runs once, before the first init. Qt derives per-application paths from this name, so it is
    // set before a database or window exists.
    void initTestCase() { QApplication::setApplicationName("Lumora"); }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        // Set after Load so that a loaded value cannot override it, and before the window is built
        // so that its widgets see it from the start.
        CONFS->ltr = true;
        win = std::make_unique<Win>();
        // Twelve bytes correspond to 24 hex digits, the length of the _id values in the media
        // tests.
        win->OpenCourse()->Adopt(QByteArray(12, '\x01'), QByteArray(12, '\x02'), QDir());
    }

    void cleanup()
    {
        // The window goes while CONFS and the database still exist, since its widgets may use both
        // until they are destroyed.
        win.reset();
        delete CONFS;
        // CONFS is a global, so it is cleared to leave no dangling pointer between two tests.
        CONFS = nullptr;
        Database::Remove();
        // Frees the connection name for the next init. Qt requires that no query is still open on
        // a connection being removed; the query in addingTwiceKeepsOneRow is a local and is gone
        // by now.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void contentTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // Minutes are padded only behind an hour: 330 = 5 * 60 + 30 gives 5:30, while 3900 = 3600
        // + 5 * 60 gives 1:05:00.
        QTest::newRow("5:30") << 330 << "5:30";
        QTest::newRow("15:00") << 900 << "15:00";
        QTest::newRow("0:45") << 45 << "0:45";
        QTest::newRow("1:05:00") << 3900 << "1:05:00";
        QTest::newRow("10:00:00") << 36000 << "10:00:00";
        // 86400 = 24 * 3600, one second past 23:59:59; the expected text is empty, not 24:00:00.
        QTest::newRow("a day") << 86400 << "";
    }
    void contentTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(ContentTime(seconds), text);
    }

    void layoutAndNumbering()
    {
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject{{"name", "Course"}}, parse(R"([
            {"type":"txt","stat":1,"_id":"01","name":"First","time":2},
            {"type":"txt","stat":1,"_id":"02","name":"Second","desc":"<p> </p>"},
            {"type":"seg","stat":1,"name":"Part A"},
            {"type":"vid","stat":1,"_id":"03","name":"Video","time":330000,"cdn":[1,0],"size":[10,0],"desc":"<p>about waves</p>"}
        ])"), QJsonObject());
        QVERIFY(page()->isVisible());
        QCOMPARE(page()->title->text(), QString("Course"));
        // Four entries but a count of 3: a segment is not a content and takes neither an index nor
        // a number.
        QCOMPARE(page()->Count(), 3);
        const QList<WSegment *> segs = segments();
        QCOMPARE(segs.size(), 1);
        // The two contents before the segment stand above it, numbered 1 and 2.
        QCOMPARE(page()->Item(0)->parentWidget(), page()->content);
        QCOMPARE(page()->Item(1)->parentWidget(), page()->content);
        // The row knows its segment while that segment is still closed.
        QCOMPARE(page()->Item(2)->segment, segs.first());
        // The segment's rows get their widgets when it opens.
        segs.first()->SetExpanded(true);
        QStringList names;
        // The label's text carries one character in front of the number, which mid(1) drops. The
        // other label checks in this class do the same.
        for (WContent *c : page()->Contents())
            names << c->findChild<QLabel *>("name")->text().mid(1);
        QCOMPARE(names, QStringList({"1. First", "2. Second", "3. Video"}));
        // The unit of time depends on the type: a video's 330000 is milliseconds, 330 s or 5:30,
        // while a text's 2 is minutes, shown as 2:00.
        QCOMPARE(page()->Item(2)->findChild<QLabel *>("time")->text(), QString("5:30"));
        QCOMPARE(page()->Item(0)->findChild<QLabel *>("time")->text(), QString("2:00"));
        QVERIFY(!page()->Item(1)->descLabel);  // a description holding only a space
        QVERIFY(page()->Item(2)->descLabel);
        // isHidden reads the label's own state, so this does not pass merely because a parent is
        // out of sight.
        QVERIFY(page()->Item(2)->descLabel->isHidden());
    }

    void markingHoldsTheSegmentOpen()
    {
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"seg","stat":1,"name":"Part A"},
            {"type":"txt","stat":1,"_id":"01","name":"Text","desc":"<p>shown when marked</p>"}
        ])"), QJsonObject());
        WSegment *seg = segments().first();
        WContent *text = page()->Item(0);
        QVERIFY(!seg->expanded);
        // Two clicks show that the head toggles while nothing is marked, and leave the segment
        // closed, so the expansion checked after Mark can come from Mark alone.
        QTest::mouseClick(seg->head, Qt::LeftButton);
        QVERIFY(seg->expanded);
        QTest::mouseClick(seg->head, Qt::LeftButton);
        QVERIFY(!seg->expanded);

        text->Mark(true);
        QVERIFY(seg->expanded);
        QVERIFY(seg->body->isVisible());
        // isVisible is true only if every ancestor is shown too, so this covers the row and the
        // segment body as well as the label.
        QVERIFY(text->descLabel->isVisible());
        QCOMPARE(seg->head->Opacity(), 0.3);
        QTest::mouseClick(seg->head, Qt::LeftButton);
        QVERIFY(seg->expanded);  // the head ignores clicks while it holds the current content

        text->Mark(false);
        QVERIFY(text->descLabel->isHidden());
        QVERIFY(seg->expanded);  // unmarking does not fold it
        // The click works again once the mark is gone, which shows that the head was held by the
        // mark and not disabled for good.
        QTest::mouseClick(seg->head, Qt::LeftButton);
        QVERIFY(!seg->expanded);
    }

    void searchKeepsSegmentsAsTheyAre()
    {
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"seg","stat":1,"name":"Optics"},
            {"type":"txt","stat":1,"_id":"01","name":"Lenses","desc":"<p>About REFRACTION</p>"},
            {"type":"txt","stat":1,"_id":"02","name":"Mirrors"},
            {"type":"seg","stat":1,"name":"Waves"},
            {"type":"txt","stat":1,"_id":"03","name":"Sound"}
        ])"), QJsonObject());
        const QList<WSegment *> segs = segments();
        // The lower-case query has to find REFRACTION inside the HTML description of Lenses, so
        // the match ignores case and is not limited to names.
        page()->Search("refraction");
        QVERIFY(!segs[0]->isHidden());
        QVERIFY(segs[1]->isHidden());
        // Both segments are closed, so isVisible would be false for every row. isHidden tells the
        // filtered rows from the others.
        QVERIFY(!page()->Item(0)->isHidden());
        QVERIFY(page()->Item(1)->isHidden());
        QVERIFY(!segs[0]->expanded);  // a collapsed segment stays collapsed
        page()->Search("");
        for (WContent *c : page()->Contents())
            QVERIFY(!c->isHidden());
        QVERIFY(!segs[1]->isHidden());
    }

    // What was said in the captions: once the page is painted the tracks are indexed; a search
    // shows a row per place at the page's top, and Return or a click on one asks for its item
    // at the first whole second inside the cue.
    void placesSaidInTheCaptions()
    {
        // The JSON names just two.srt; the track itself is looked for in the data folder under the
        // course folder.
        QVERIFY(QDir(folder.path()).mkpath("data"));
        QFile track(folder.filePath("data/two.srt"));
        QVERIFY(track.open(QIODevice::WriteOnly));
        track.write("1\n00:00:05,000 --> 00:00:08,000\nThe second lecture\n\n"
                    "2\n00:00:20,400 --> 00:00:25,000\nHere the <i>refraction</i> of light\n\n"
                    "3\n00:01:10,000 --> 00:01:12,000\nRefraction again\n");
        // Closed before the course is loaded, so the whole track is on disk when the indexer reads
        // it.
        track.close();
        CueIndexer *indexer = page()->indexer;
        // Attached before Course so that no signal is missed. The wait below then runs the event
        // loop in which the page is painted and the tracks are read.
        QSignalSpy indexed(indexer, &CueIndexer::Indexed);
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"seg","stat":1,"name":"Optics"},
            {"type":"vid","stat":1,"_id":"01","name":"One","time":90000,"cdn":[1,0],"size":[10,0]},
            {"type":"vid","stat":1,"_id":"02","name":"Two","time":90000,"cdn":[1,0],"size":[10,0],
             "captions":[{"lang":"en","name":"English","file":"two.srt"},{"lang":"fa","file":"missing.vtt"}]}
        ])"), QJsonObject());
        QVERIFY(indexed.wait(10000));
        QCOMPARE(indexed.last()[2].toInt(), 1);   // the missing file is nothing to read

        page()->Search("refraction");
        const QVector<WCueHit *> rows = page()->Said();
        // The second and third cues hold the word, one in lower case and one capitalised; the
        // first does not.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->findChild<QLabel *>("name")->text().mid(1), QString("2. Two"));
        // The cue starts at 20.4 s. Second 20 would land before it, so the start is rounded up to
        // 21, shown as 0:21. The next cue starts exactly at 70 s and stays 1:10. The italic tags
        // of the track are not part of the text.
        QCOMPARE(rows[0]->findChild<QLabel *>("said")->text().mid(1), QString("0:21  Here the refraction of light"));
        QCOMPARE(rows[1]->findChild<QLabel *>("said")->text().mid(1), QString("1:10  Refraction again"));
        QVERIFY(rows[0]->isVisible());
        // The rows are the list's first for the keys; the segment (no name matches) is hidden.
        QCOMPARE(ShownRows(page()->content).mid(0, 2), QVector<QWidget *>({rows[0], rows[1]}));
        QVERIFY(segments().first()->isHidden());

        QVector<QPair<WContent *, int>> opened;
        // Passing this as the context object gives the disconnect below something to match. The
        // lambda refers to a local list, so the connection must not outlive this function.
        connect(page(), &SCourse::CueOpened, this, [&opened](WContent *item, int second) { opened.append({item, second}); });
        QTest::keyClick(rows[0], Qt::Key_Return);
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        // Both places belong to the video Two, which has index 1 because the segment is not
        // counted.
        QCOMPARE(opened[0].first, page()->Item(1));
        QCOMPARE(opened[0].second, 21);
        QCOMPARE(opened[1].first, page()->Item(1));
        QCOMPARE(opened[1].second, 70);
        disconnect(page(), &SCourse::CueOpened, this, nullptr);

        // The word light is in the second cue and second is in the first.
        page()->Search("light second");   // in two cues, not in one
        QCOMPARE(page()->Said().size(), 0);
        page()->Search("");
        QCOMPARE(page()->Said().size(), 0);
        QVERIFY(!segments().first()->isHidden());
    }

    // A segment's rows are built when it first opens, in course order under its description;
    // what a search or a mark did before that holds once they are built.
    void rowsAreBuiltWhenTheirSegmentOpens()
    {
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"txt","stat":1,"_id":"01","name":"Top","time":2},
            {"type":"seg","stat":1,"name":"Optics","desc":"<p>Light</p>"},
            {"type":"vid","stat":1,"_id":"02","name":"Lenses","time":330000,"cdn":[1,0],"size":[10,0],"desc":"<p>glass</p>"},
            {"type":"txt","stat":1,"_id":"03","name":"Mirrors"},
            {"type":"exm","stat":1,"_id":"04","name":"Quiz","exam":{"preq":1}},
            {"type":"seg","stat":1,"name":"Waves"},
            {"type":"txt","stat":1,"_id":"05","name":"Sound"},
            {"type":"txt","stat":1,"_id":"06","name":"Echo"}
        ])"), QJsonObject());
        const QList<WSegment *> segs = segments();
        QCOMPARE(segs.size(), 2);
        // Count covers contents whose item does not exist yet. Item creates one on request, so the
        // checks on Made and on the child widgets have to come before the first call to Item.
        QCOMPARE(page()->Count(), 6);
        // Only the top-level content has its item; the segments are their heads alone.
        QCOMPARE(page()->Made(), 1);
        QCOMPARE(page()->findChildren<WContent *>().size(), 1);
        for (WSegment *s : segs) {
            QVERIFY(!s->Filled());
            QVERIFY(!s->body);
            // findChildren searches all levels, so a description label or an empty body made too
            // early would fail here.
            QCOMPARE(s->findChildren<QWidget *>(), QList<QWidget *>{s->head});
        }
        QCOMPARE(segs[0]->head->Text(), QString("Optics"));
        QCOMPARE(segs[0]->head->toolTip(), QString("Optics"));
        // Asked for, an item is made with its prerequisite exam's and nothing else.
        WContent *echoItem = page()->Item(5);
        // Three are Top, made at load, Echo, just asked for, and Quiz, its prerequisite. Lenses,
        // Mirrors and Sound do not exist yet.
        QCOMPARE(page()->Made(), 3);
        QCOMPARE(echoItem->prerequisite, qobject_cast<WExam *>(page()->Item(3)));
        // The comparison above asked for Item(3) again; it returned the existing exam, so the
        // number has not grown.
        QCOMPARE(page()->Made(), 3);
        // Valid indexes are 0 to 5. One past the end and a negative index both give null.
        QVERIFY(!page()->Item(6) && !page()->Item(-1));
        QVERIFY(page()->Item(0)->Built());  // a top-level row: at once
        QVERIFY(page()->Item(0)->findChild<QLabel *>("name"));
        // These calls make the remaining items, yet none is built: an item can exist with its data
        // long before it has labels.
        for (int i = 1; i < 6; ++i) {
            QVERIFY(!page()->Item(i)->Built());
            // Not in the page either, where showing it would polish every one of them.
            QVERIFY(!page()->isAncestorOf(page()->Item(i)));
            QVERIFY(!page()->Item(i)->findChild<QLabel *>());
        }
        // The items hold their state and links before any widget: the prerequisite too.
        QCOMPARE(page()->Item(5)->item.name, QString("Echo"));
        QCOMPARE(page()->Item(5)->prerequisite, qobject_cast<WExam *>(page()->Item(3)));
        QVERIFY(page()->Item(5)->Locked());

        // The search runs while no row of either segment is built. Opening Optics afterwards must
        // still apply it, which the loop below checks.
        page()->Search("mirrors");
        QVERIFY(!segs[0]->isHidden());
        QVERIFY(segs[1]->isHidden());
        QTest::mouseClick(segs[0]->head, Qt::LeftButton);
        QVERIFY(segs[0]->expanded);
        QVERIFY(!segs[1]->Filled());
        QStringList shown, order;
        // The layout is walked rather than the child list because it gives the order on screen.
        // Its entries must all be widgets: for a spacer, widget() is null and the else branch
        // would dereference it.
        for (int i = 0; i < segs[0]->bodyLayout->count(); ++i) {
            QWidget *w = segs[0]->bodyLayout->itemAt(i)->widget();
            if (auto *row = qobject_cast<WContent *>(w)) {
                QVERIFY(row->Built());
                QCOMPARE(row->parentWidget(), segs[0]->body);
                order << row->findChild<QLabel *>("name")->text().mid(1);
                if (row->isVisible())
                    shown << row->item.name;
            } else {
                order << w->objectName();
            }
        }
        // Numbers run through the whole course: Top outside the segment is 1, so the first row
        // here is 2. The description comes first and is recognised by its object name.
        QCOMPARE(order, QStringList({"desc", "2. Lenses", "3. Mirrors", "4. Quiz"}));
        QCOMPARE(shown, QStringList({"Mirrors"}));
        // Lenses is filtered out at this moment, yet its labels exist: a segment builds all its
        // rows, not just the matching ones.
        QCOMPARE(page()->Item(1)->findChild<QLabel *>("time")->text(), QString("5:30"));
        page()->Search("");
        QVERIFY(page()->Item(1)->isVisible());

        // Marking a row of a segment never opened builds it and opens the segment.
        WContent *echo = page()->Item(5);
        echo->Mark(true);
        QVERIFY(segs[1]->expanded && segs[1]->Filled());
        QVERIFY(echo->Built() && echo->isVisible());
        // Sound was not marked, but it shares the segment with Echo, and a segment is filled as a
        // whole.
        QVERIFY(page()->Item(4)->Built());
        QCOMPARE(segs[1]->head->Opacity(), 0.3);
    }

    // The painted head looks as the row of labels it replaces (name, stretch, arrow label in a
    // box layout with margins 15, 15, 15, 0), in both directions, open and closed, with the
    // arrow dimmed as its opacity effect dimmed it.
    void headLooksLikeItsLabelRow_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("left to right, closed") << Qt::LeftToRight << false;
        QTest::newRow("left to right, open") << Qt::LeftToRight << true;
        QTest::newRow("right to left, closed") << Qt::RightToLeft << false;
        QTest::newRow("right to left, open") << Qt::RightToLeft << true;
    }
    void headLooksLikeItsLabelRow()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, expanded);
        Icon::Fill();
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"seg","stat":1,"name":"Optics and lenses"},
            {"type":"txt","stat":1,"_id":"01","name":"Text"}
        ])"), QJsonObject());
        WSegHead *head = segments().first()->head;
        head->setLayoutDirection(direction);
        // Font and colours equal those of the reference below, so that a differing pixel can only
        // come from how the head is laid out or painted.
        head->setStyleSheet("WSegHead {font-size: 15px; font-weight: bold; color: #FFF; background: #123}");
        head->Expand(expanded);

        QWidget reference;
        reference.setLayoutDirection(direction);
        reference.setStyleSheet("QWidget {background: #123} QLabel {font-size: 15px; font-weight: bold; color: #FFF}");
        auto *row = new QHBoxLayout(&reference);
        row->setContentsMargins(15, 15, 15, 0);
        row->setSpacing(0);
        row->addWidget(new QLabel("Optics and lenses", &reference));
        row->addStretch();
        auto *arrow = new QLabel(&reference);
        arrow->setPixmap(Icon::Get(expanded ? "dw" : "uw"));
        row->addWidget(arrow);
        for (qreal opacity : {1.0, 0.3}) {
            head->SetOpacity(opacity);
            // The label takes ownership of the effect and deletes the earlier one, so the second
            // pass needs no clean-up.
            auto *effect = new QGraphicsOpacityEffect(arrow);
            effect->setOpacity(opacity);
            arrow->setGraphicsEffect(effect);
            const QSize size(340, head->sizeHint().height());
            // The natural heights are compared before both widgets are forced to one size, because
            // the resize would conceal a difference.
            QCOMPARE(reference.sizeHint().height(), size.height());
            head->resize(size);
            reference.resize(size);
            // Both images are brought to one format without alpha, so the comparison is of plain
            // colour values.
            const QImage painted = head->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage labels = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Must hold before the loop, which reads the second image at coordinates bounded by
            // the first.
            QCOMPARE(painted.size(), labels.size());
            // The effect blends through a buffer of its own: a step of rounding is allowed.
            int worst = 0;
            // Keeps the largest difference found in a single colour channel, over all pixels.
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x) {
                    const QRgb a = painted.pixel(x, y), b = labels.pixel(x, y);
                    worst = std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
                }
            // At opacity 1 the match must be exact; at 0.3 a channel may be off by 2, so 100
            // against 102 passes and 100 against 103 fails.
            QVERIFY2(worst <= (opacity < 1 ? 2 : 0), qPrintable(QString("opacity %1: %2").arg(opacity).arg(worst)));
        }
    }

    void mediaMenu_data()
    {
        QTest::addColumn<int>("onDisk");  // bytes of the file; -1: no file
        QTest::addColumn<bool>("low");
        QTest::addColumn<QStringList>("entries");
        // The clip's full size is 100 bytes. With no file it can just be added, with 40 bytes it
        // can be added or deleted, and with 100 bytes it can just be deleted.
        QTest::newRow("missing") << -1 << false << QStringList({"Add to Download List"});
        QTest::newRow("partial") << 40 << false << QStringList({"Add to Download List", "Delete File"});
        QTest::newRow("complete") << 100 << false << QStringList({"Delete File"});
        // The second number in cdn and size belongs to the low variant. Both are 0 here, so the
        // low setting falls back to the full file, which is complete.
        QTest::newRow("low setting without a low file") << 100 << true << QStringList({"Delete File"});
    }
    void mediaMenu()
    {
        QFETCH(int, onDisk);
        QFETCH(bool, low);
        QFETCH(QStringList, entries);
        CONFS->vlow = low;
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"vid","stat":1,"_id":"ABCDEF0123456789ABCDEF01","name":"Clip","cdn":[1,0],"size":[100,0]}
        ])"), QJsonObject());
        auto *media = qobject_cast<WMedia *>(page()->Item(0));
        QVERIFY(media);
        // The file is named after the _id in lower case, directly in the course folder.
        const QString file = folder.path() + "/abcdef0123456789abcdef01.tarn";
        // The folder is shared by the rows, so the file of an earlier row has to go for -1 to mean
        // no file. With nothing to remove, the call just returns false.
        QFile::remove(file);
        if (onDisk >= 0)
            writeFile(file, onDisk);
        // The file was written after the item was made, so the entries must reflect the disk at
        // the moment the menu opens.
        QCOMPARE(menuEntries([&] { media->Menu(QPoint(5, 5)); }), entries);
    }

    void addingTwiceKeepsOneRow()
    {
        page()->Course(win->OpenCourse()->Lid(), win->OpenCourse()->Cid(), QDir(folder.path()), QJsonObject(), parse(R"([
            {"type":"vid","stat":1,"_id":"ABCDEF0123456789ABCDEF02","name":"Clip","cdn":[1,1],"size":[100,50]}
        ])"), QJsonObject());
        // Set after Course, unlike in mediaMenu, so the low variant is chosen according to the
        // setting at the time of adding.
        CONFS->vlow = true;
        auto *media = qobject_cast<WMedia *>(page()->Item(0));
        QSignalSpy added(win->Downloads(), &DownloadQueue::EntryAdded);
        // The same entry is picked twice. Whether or not the second menu still offers it, there
        // must be one signal, one queue entry and one table row.
        menuEntries([&] { media->Menu(QPoint(5, 5)); }, "Add to Download List");
        menuEntries([&] { media->Menu(QPoint(5, 5)); }, "Add to Download List");
        QCOMPARE(added.count(), 1);
        // The queue has the entry, and the download list shows it.
        QCOMPARE(win->Downloads()->Entries().size(), 1);
        // The signal's first argument is the key by which the download list finds its row.
        QVERIFY(win->DownloadPage()->Row(added.first().first().toInt()));
        // The ids are stored as raw bytes. hex() turns them into upper-case digits, which is why
        // the result is compared with the upper-case _id.
        QSqlQuery q("SELECT hex(lid), hex(cid), hex(mid), low, size, name FROM downloads");
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QString("ABCDEF0123456789ABCDEF02"));
        QCOMPARE(q.value(3).toInt(), 1);
        // 50 is the second number in size, the low variant's, and not the full 100.
        QCOMPARE(q.value(4).toInt(), 50);
        QCOMPARE(q.value(5).toString(), QString("Clip"));
        QVERIFY(!q.next());
    }
};

// Supplies a main function with the QApplication that widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCoursePage)
#include "tst_course_page.moc"
