/*
 * Tests the small widgets one by one and then the whole player window, mostly through synthetic
 * mouse, key and wheel events. The widget tests build what they need on the stack. For the window
 * tests, init makes a fresh data home, database, CONFS and Win before each test or data row, and
 * cleanup takes them down in the opposite order. Settings that affect construction, such as
 * CONFS->ltr, must be set before the object that reads them is built. Both classes share the
 * application and style sheet made in main.
 */
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/theme.h"
#include "downloads/sdownloads.h"
#include "library/coursesession.h"
#include "library/coursestore.h"
#include "library/scourses.h"
#include "library/wside.h"
#include "library/wwelcome.h"
#include "settings/ssettings.h"
#include "stage/ltime.h"
#include "stage/wfoot.h"
#include "stage/wgain.h"
#include "stage/whead.h"
#include "stage/wlogo.h"
#include "stage/wmain.h"
#include "stage/wrate.h"
#include "testutil.h"
#include "widgets/bbutton.h"
#include "widgets/bload.h"
#include "widgets/mload.h"
#include "widgets/wload.h"
#include "widgets/wslider.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

// QIcon has no comparison of its own, so icons are compared by the pixels they draw at one fixed
// size.
QImage iconImage(const QIcon &icon) { return icon.pixmap(18, 18).toImage(); }

// `button` is the one that changed and `buttons` are those held afterwards: a drag passes NoButton
// with LeftButton, a release the reverse. The event is handled before the call returns, and its
// global position is worked out from where the widget stands at that moment.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A search page that records the queries it is asked for.
class Recorder : public WSPane
{
public:
    Recorder() : WSPane("Recorder") {}
    void Search(const QString &query) override { queries << query; }
    // An empty string in the list is a search for everything, as the close button starts it.
    QStringList queries;
};

} // namespace

// These widgets are built with no database or CONFS prepared for them, so they have to work
// without either.
class TestCommonWidgets : public QObject
{
    Q_OBJECT

private slots:
    void ringShowsAndHides()
    {
        // The ring receives the colour by pointer, so the colour is declared first and outlives
        // it.
        QColor colour("#0f8a69");
        WLoad ring(nullptr, 80, 9, 14, &colour);
        QCOMPARE(ring.size(), QSize(91, 91));
        QVERIFY(ring.isHidden());
        ring.Show(0);
        QVERIFY(ring.isVisible());
        QCOMPARE(ring.animation.state(), QAbstractAnimation::Running);
        ring.Show(0.5);
        QCOMPARE(ring.progress, 0.5);
        QCOMPARE(ring.animation.state(), QAbstractAnimation::Running);
        // A progress of 1 means done: the ring hides itself, and the animation stops with it
        // instead of running on unseen.
        ring.Show(1);
        QVERIFY(ring.isHidden());
        QCOMPARE(ring.animation.state(), QAbstractAnimation::Stopped);
    }

    void ringDrawsItsPercentage()
    {
        QColor colour("#0f8a69");
        WLoad ring(nullptr, 80, 9, 14, &colour);
        ring.Show(0);
        const QImage empty = ring.grab().toImage();
        ring.Show(0.5);
        const QImage text = ring.grab().toImage();
        // The middle of the ring is plain background without progress and holds text with it.
        auto marked = [](const QImage &image) {
            int count = 0;
            const QRgb background = image.pixel(45, 45);
            for (int y = 35; y < 56; ++y)
                for (int x = 25; x < 66; ++x)
                    count += image.pixel(x, y) != background;
            return count;
        };
        QCOMPARE(marked(empty), 0);
        QVERIFY(marked(text) > 10);
    }

    void busyButtonIgnoresClicks()
    {
        BLoad button("Start");
        button.resize(120, 30);
        QSignalSpy clicked(&button, &BLoad::Clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The second click still reaches the button, but the count stays at 1, so a busy button
        // swallows it without a signal.
        button.busy = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void loadingOverlayText()
    {
        QWidget parent;
        MLoad load(&parent);
        load.Show(0.2, QString());
        QVERIFY(!load.hidden);
        // The parent is not shown, so isVisible() would be false for the labels in any case.
        // isHidden() looks only at the widget's own state, which is what Show changes here.
        QVERIFY(load.status->isHidden());
        QVERIFY(load.help->isHidden());
        load.Show(0.3, "Waiting for the server");
        QVERIFY(!load.status->isHidden());
        QVERIFY(!load.help->isHidden());
        load.Hide();
        QVERIFY(load.hidden);
        QVERIFY(load.isHidden());
        // Hiding the overlay must also stop its ring, or the animation would go on running unseen.
        QCOMPARE(load.ring->animation.state(), QAbstractAnimation::Stopped);
    }

    void iconButton()
    {
        // A height of 0 means as high as wide, hence 26 × 26. The second button gives its own
        // height of 30 and a bottom padding of 4.
        BButton pin("pin", "Pin", 16, 26, 0, 0);
        QCOMPARE(pin.size(), QSize(26, 26));
        QCOMPARE(pin.iconSize(), QSize(16, 16));
        // Only Tab gives it the focus (a click leaves the player's keys alone); its tip names it.
        QCOMPARE(pin.focusPolicy(), Qt::TabFocus);
        // With autoDefault, a focused QPushButton is pressed by Enter as well as by Space.
        QVERIFY(pin.autoDefault());
        QCOMPARE(pin.accessibleName(), QString("Pin"));
        QCOMPARE(iconImage(pin.icon()), iconImage(QIcon(":/img/pin.svg")));
        BButton wide("play", "Play", 20, 42, 30, 4);
        QCOMPARE(wide.size(), QSize(42, 30));
        QVERIFY(wide.styleSheet().contains("padding-bottom: 4"));
    }

    void sliderStopsAtTheFetchedEdge()
    {
        // The slider is 240 pixels wide for 240 values, so a pixel position can be read as a
        // value. A fetched share of 0.25 puts the edge at 60.
        WSlider seek(0, 240, 0);
        seek.resize(240, 12);
        seek.fetched = 0.25;
        seek.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seek));

        mouse(&seek, QEvent::MouseButtonPress, {200, 6}, Qt::LeftButton, Qt::LeftButton);
        mouse(&seek, QEvent::MouseButtonRelease, {200, 6}, Qt::LeftButton, Qt::NoButton);
        // Position 200 lies beyond the edge at 60, so the press is ignored and the value does not
        // even move up to the edge.
        QCOMPARE(seek.value(), 0);

        mouse(&seek, QEvent::MouseButtonPress, {30, 6}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY2(qAbs(seek.value() - 30) <= 1, qPrintable(QString::number(seek.value())));
        mouse(&seek, QEvent::MouseMove, {200, 6}, Qt::NoButton, Qt::LeftButton);
        mouse(&seek, QEvent::MouseButtonRelease, {200, 6}, Qt::LeftButton, Qt::NoButton);
        // The press at 30 was accepted, so the drag to 200 goes on, but only as far as 60. One
        // step of tolerance allows for rounding.
        QVERIFY2(qAbs(seek.value() - 60) <= 1, qPrintable(QString::number(seek.value())));
    }

    void sliderPaintsGapsAndTellsChapters()
    {
        const QList<WSlider::Chapter> chapters = {{"Intro", 0}, {"Middle", 60}, {"End", 120}};
        // The value equals the maximum, so the whole groove counts as played, and a pixel without
        // the played colour is a gap or the very edge. The gap for the chapter at 60 covers
        // columns 59 and 60, with colour on both sides of it.
        WSlider seek(0, 240, 240);
        // The slider is given a pointer to the list, which must therefore live at least as long as
        // the slider.
        seek.chapters = &chapters;
        seek.resize(240, 12);
        const QImage image = seek.grab().toImage();
        const QColor played("#0f8a69");
        QVERIFY(image.pixelColor(0, 5) != played);
        QCOMPARE(image.pixelColor(58, 5), played);
        QVERIFY(image.pixelColor(59, 5) != played);
        QVERIFY(image.pixelColor(60, 5) != played);
        QCOMPARE(image.pixelColor(61, 5), played);
        QVERIFY(image.pixelColor(120, 6) != played);

        seek.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seek));
        // The tip event is sent by hand instead of waiting for the mouse to rest. Position 100
        // lies between the starts at 60 and 120, so the chapter is "Middle".
        QHelpEvent tip(QEvent::ToolTip, QPoint(100, 6), seek.mapToGlobal(QPoint(100, 6)));
        QVERIFY(QApplication::sendEvent(&seek, &tip));
        QTRY_COMPARE(QToolTip::text(), QString("Middle"));
        // The tip is a window of its own and would otherwise stay up into the next test.
        QToolTip::hideText();
    }

    void sliderWithoutMaximum()
    {
        // With a maximum of 0 there is no range to take a share of, so painting has to manage
        // without dividing by it and show nothing as played.
        WSlider seek(0, 0, 0);
        seek.resize(100, 12);
        const QImage image = seek.grab().toImage();
        QVERIFY(image.pixelColor(10, 5) != QColor("#0f8a69"));
    }

    void timeLabelToggles()
    {
        LTime time(nullptr);
        time.duration = 600;
        time.Playing(75);
        QCOMPARE(time.text(), QString("01:15/10:00"));
        // 600 - 75 leaves 525 seconds, shown as 08:45. The click redraws the text at once, without
        // waiting for the next call of Playing, and the chosen form lasts through later calls.
        QTest::mouseClick(&time, Qt::LeftButton);
        QCOMPARE(time.text(), QString("-08:45/10:00"));
        time.Playing(80);
        QCOMPARE(time.text(), QString("-08:40/10:00"));
    }

    void searchRunsOnceAfterTheLastEdit()
    {
        Recorder page;
        page.show();
        page.search->click();
        QVERIFY(page.searchRow->isVisible());
        QVERIFY(page.titleRow->isHidden());
        // Three keystrokes must end in one query, in lower case. While it is pending, the spinner
        // takes the place of the list.
        QTest::keyClicks(page.field, "AbC");
        QVERIFY(page.scroll->isHidden());
        QVERIFY(page.spinner->isVisible());
        QTest::qWait(1000);
        // Nothing may be searched within the first second after typing; the query then has two
        // more seconds to arrive.
        QVERIFY(page.queries.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(page.queries, QStringList({"abc"}), 2000);
        QVERIFY(page.scroll->isVisible());
        QVERIFY(page.spinner->isHidden());

        // Text set by the program starts nothing; the close button searches for everything.
        page.field->setText("program");
        QVERIFY(!page.timer.isActive());
        page.close->click();
        // The close button does not go through the delay: the empty query is there as soon as
        // click() returns.
        QCOMPARE(page.queries, QStringList({"abc", ""}));
        QVERIFY(page.field->text().isEmpty());
        QVERIFY(page.titleRow->isVisible());
        QVERIFY(page.searchRow->isHidden());
    }
};

// Each test gets a window of its own, since the tests change its size, pages and settings.
class TestWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Declared after `home`, so it would also be destroyed first if cleanup had not already done
    // it.
    std::unique_ptr<Win> win;

    // The side panel's grid cell as (column, row): (1, 0) is to the right of the stage and (0, 1)
    // below it. The cast relies on the window's layout being a grid.
    QPoint sidePosition()
    {
        int row, column, rowSpan, columnSpan;
        static_cast<QGridLayout *>(win->layout())->getItemPosition(static_cast<QGridLayout *>(win->layout())->indexOf(win->Side()), &row, &column, &rowSpan, &columnSpan);
        return {column, row};
    }

private slots:
    void initTestCase() { QApplication::setApplicationName("Lumora"); }

    // Qt Test runs this before each test and each data row. The settings are loaded after the
    // database is prepared, and the window comes last because it is built on both.
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->ltr = true;
        win = std::make_unique<Win>();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }

    void cleanup()
    {
        // The window goes first, while CONFS and the database are still there for its destructor.
        // The data home goes last, once nothing has files in it.
        win.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void builtFrameless()
    {
        QVERIFY(win->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(win->size(), QSize(900, 600));
        QCOMPARE(win->layoutDirection(), Qt::LeftToRight);
        QVERIFY(win->Main()->Logo()->isVisible());
        // An empty library: the welcome page instead of an empty course list.
        QVERIFY(win->Side()->Welcome()->isVisible());
        QVERIFY(win->Side()->Courses()->isHidden());
        QVERIFY(win->Side()->Courses()->back->isHidden());
        // A frameless window has no border to resize it by, so the grip must sit exactly in the
        // bottom right corner: 16 pixels in from 900 × 600, at (884, 584).
        QCOMPARE(win->findChild<QSizeGrip *>()->pos(), QPoint(900 - 16, 600 - 16));
        QVERIFY(Win::fmetrics);
    }

    void narrowAndWide()
    {
        win->resize(700, 600);
        QTRY_COMPARE(win->Narrow(), false);
        QCOMPARE(sidePosition(), QPoint(1, 0));
        QCOMPARE(win->Side()->maximumWidth(), 350);
        // The switch lies between 650, which is narrow, and 651, which is not. Above it the panel
        // stands beside the stage, at most 350 pixels wide; below it the panel moves under the
        // stage and the limit must be lifted so that it can fill the width.
        win->resize(650, 600);
        QTRY_COMPARE(win->Narrow(), true);
        QCOMPARE(sidePosition(), QPoint(0, 1));
        QCOMPARE(win->Side()->maximumWidth(), QWIDGETSIZE_MAX);
        QVERIFY(win->Main()->Narrow());
        win->resize(651, 600);
        QTRY_COMPARE(win->Narrow(), false);
        QCOMPARE(sidePosition(), QPoint(1, 0));
        QCOMPARE(win->Side()->width(), 350);
    }

    void spaceWithoutItem()
    {
        // Three idle ticks hide the bars.
        for (int tick = 0; tick < 3; ++tick)
            win->Main()->Controls(false);
        QVERIFY(win->Main()->Head()->isHidden());
        // With nothing loaded, Space cannot start playback, but it still counts as activity and
        // brings the bars back.
        QTest::keyClick(win.get(), Qt::Key_Space);
        QVERIFY(!win->Playing());
        QVERIFY(win->Main()->Head()->isVisible());
        QCOMPARE(iconImage(win->Main()->Foot()->play->icon()), iconImage(QIcon(":/img/play.svg")));
    }

    // The window shows itself early in its construction and lets events through while its
    // views are still being built. Keys and a focus change (with "ppause" on, as on a desktop
    // whose window manager activates the new window) arriving then must not bring the player down.
    void inputWhileTheWindowIsBeingBuilt()
    {
        // Removes the window made by init, so that the one under construction is the only Win the
        // timer can find.
        win.reset();
        CONFS->ppause = 1;
        int delivered = 0;
        // Fires at the first event processing after this line, which is expected to happen inside
        // the constructor of Win.
        QTimer::singleShot(0, [&delivered] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!qobject_cast<Win *>(w))
                    continue;
                QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(w, &activate);
                QApplication::sendEvent(w, &deactivate);
                for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_BracketLeft, Qt::Key_BracketRight,
                                    Qt::Key_Space, Qt::Key_Left}) {
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QApplication::sendEvent(w, &press);
                }
                ++delivered;
            }
        });
        win = std::make_unique<Win>();
        // No event loop runs between the constructor and this check, so a count of 1 proves that
        // the input arrived during construction.
        QCOMPARE(delivered, 1);
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
        QCOMPARE(CONFS->pgain, 50);
        QCOMPARE(win->Main()->Foot()->gain->slider->value(), 50);
        QVERIFY(!win->Playing());
        // The same key works normally once the window is finished, so early input is passed over
        // without blocking later input.
        QTest::keyClick(win.get(), Qt::Key_Up);
        QCOMPARE(CONFS->pgain, 51);
    }

    // The player's own start shows the course list first and makes the rest once it has been
    // painted; input before that reaches nothing. Without a list the window is whole at once.
    void listFirstStart_data()
    {
        QTest::addColumn<int>("courses");
        QTest::newRow("a library of one course") << 1;
        QTest::newRow("an empty library") << 0;
    }
    void listFirstStart()
    {
        QFETCH(int, courses);
        // The course has to be in the database before the window is built, so the window from init
        // is dropped first.
        win.reset();
        const QByteArray lid(12, '\x11'), cid(12, '\x22');
        if (courses) {
            QSqlError error;
            CourseStore::Row row{lid, cid, R"({"name":"Listed"})", "[]", QDir::tempPath(), 1};
            QVERIFY(CourseStore::Put(row, 1, &error));
        }
        win = std::make_unique<Win>(Win::Construction::ListFirst);
        // Connecting after construction is early enough, because the list is painted only when
        // events run again.
        QSignalSpy shown(win->Side()->Courses(), &SCourses::Shown);
        if (courses) {
            QVERIFY(!win->SettingsPage());
            QVERIFY(!win->DownloadPage());
            QVERIFY(!win->Downloads());
            QTest::keyClick(win.get(), Qt::Key_Up);  // nothing to act on yet
            QCOMPARE(CONFS->pgain, 50);
            // Asking for a course this early must leave nothing open.
            win->Course(lid, cid);
            QVERIFY(!win->OpenCourse()->IsOpen());
            QVERIFY(shown.wait(5000));
        }
        // The pages and the downloads must exist by the time the wait for Shown returns. With an
        // empty library they must exist straight after construction.
        QVERIFY(win->SettingsPage());
        QVERIFY(win->DownloadPage());
        QVERIFY(win->Downloads());
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
        QTest::keyClick(win.get(), Qt::Key_Up);
        QCOMPARE(CONFS->pgain, 51);
        QCOMPARE(win->Side()->Courses()->isVisible(), courses == 1);
    }

    // The settings start at a gain of 50 and a rate of 5, and each row moves one of them by a
    // single step. Deltas of 720 and 1 both give 51, so the wheel's direction counts and not its
    // size.
    void slidersStepByKeysAndWheel_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("rate");
        QTest::newRow("Up") << "Up" << 51 << 5;
        QTest::newRow("Down") << "Down" << 49 << 5;
        QTest::newRow("]") << "]" << 50 << 6;
        QTest::newRow("[") << "[" << 50 << 4;
        QTest::newRow("big wheel up") << "wheel 720" << 51 << 5;
        QTest::newRow("small wheel up") << "wheel 1" << 51 << 5;
        QTest::newRow("wheel down") << "wheel -120" << 49 << 5;
    }
    void slidersStepByKeysAndWheel()
    {
        QFETCH(QString, input);
        QFETCH(int, gain);
        QFETCH(int, rate);
        if (input.startsWith("wheel")) {
            const int delta = input.section(' ', 1).toInt();
            QWheelEvent wheel(QPointF(50, 50), QPointF(win->Main()->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(win->Main(), &wheel);
        } else {
            const Qt::Key key = input == "Up" ? Qt::Key_Up : input == "Down" ? Qt::Key_Down
                                : input == "]" ? Qt::Key_BracketRight : Qt::Key_BracketLeft;
            QTest::keyClick(win.get(), key);
        }
        QCOMPARE(CONFS->pgain, gain);
        QCOMPARE(win->Main()->Foot()->gain->slider->value(), gain);
        QCOMPARE(CONFS->prate, rate);
        // The label is the stored rate × 0.1 + 0.5: 5 reads 1.0x, 6 reads 1.1x and 4 reads 0.9x.
        QCOMPARE(win->Main()->Foot()->rate->label->text(), QString::asprintf("%01.1fx", rate * 0.1 + 0.5));
    }

    void barsHideOnTheThirdIdleTick()
    {
        WMain *main = win->Main();
        main->ShowMedia(WMain::MediaShown{});  // an audio-less, picture-less item: the foot bar may show
        // Activity starts the count of idle ticks again, so the first two calls with false leave
        // the bars up and the third hides them.
        main->Controls(true);
        QVERIFY(main->Head()->isVisible());
        QVERIFY(main->Foot()->isVisible());
        main->Controls(false);
        main->Controls(false);
        QVERIFY(main->Head()->isVisible());
        main->Controls(false);
        QVERIFY(main->Head()->isHidden());
        QVERIFY(main->Foot()->isHidden());
        QCOMPARE(main->cursor().shape(), Qt::ArrowCursor);  // blank only in full screen
        main->Controls(true);
        QVERIFY(main->Head()->isVisible());
    }

    void draggingMovesTheWindow()
    {
        const QPoint start = win->pos();
        mouse(win->Main(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        mouse(win->Main(), QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::LeftButton);
        // The window has already moved by then, so the same local point now lies (30, -10) further
        // on the screen. The release must not add that distance a second time.
        mouse(win->Main(), QEvent::MouseButtonRelease, {130, 90}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(win->pos(), start + QPoint(30, -10));
        QVERIFY(!win->Dragging());
    }

    void sideToggle()
    {
        win->SideTog();
        QVERIFY(win->Side()->isHidden());
        // The stage keeps its own record of whether the panel is shown, and it has to follow each
        // toggle.
        QVERIFY(!win->Main()->SideShown());
        win->SideTog();
        QVERIFY(win->Side()->isVisible());
        QVERIFY(win->Main()->SideShown());
    }

    void pagesSwitch()
    {
        WSide *side = win->Side();
        side->Setting();
        QVERIFY(side->Welcome()->isHidden());
        QVERIFY(win->SettingsPage()->isVisible());
        QVERIFY(win->Main()->Logo()->isVisible());
        side->Home();
        QVERIFY(side->Welcome()->isVisible());
        QVERIFY(win->SettingsPage()->isHidden());
        // click() works on a button that is not visible, so the download page can be opened from
        // here although the welcome page covers the course list.
        side->Courses()->download->click();
        QVERIFY(side->Courses()->isHidden());
        QVERIFY(side->Welcome()->isHidden());
        QVERIFY(win->DownloadPage()->isVisible());
    }

    void direction_data()
    {
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("back");
        QTest::newRow("left to right") << true << "a1l";
        QTest::newRow("right to left") << false << "a1r";
    }
    void direction()
    {
        QFETCH(bool, ltr);
        QFETCH(QString, back);
        // The direction is read when the panel is built, so it is set before. The existing window
        // was built left to right and must keep that, as the last check shows.
        CONFS->ltr = ltr;
        // On the stack, with the window as parent: it is destroyed at the end of the test and
        // takes the two pages, its children, with it.
        WSide side(win.get());
        auto *settings = new SSettings(win->Downloads(), &side);
        side.Init(new SDownloads(win->Downloads(), &side), settings);
        QCOMPARE(side.layoutDirection(), ltr ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(iconImage(settings->back->icon()), iconImage(QIcon(":/img/" + back + ".svg")));
        QCOMPARE(win->layoutDirection(), Qt::LeftToRight);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setStyleSheet(Theme::StyleSheet());  // as the application runs: sliders with a zero-width handle
    TestCommonWidgets widgets;
    TestWindow window;
    // A single | runs both classes even if one fails, and the exit code is zero only if both pass.
    // The language does not fix which operand runs first, so neither class may depend on the
    // other.
    return QTest::qExec(&widgets, argc, argv) | QTest::qExec(&window, argc, argv);
}

#include "tst_window.moc"
