// The player by keyboard and for assistive technology: Tab round the window, the rows of the
// course list and the course page by keys, Escape back to the player view, and the names,
// roles and values that a screen reader gets through QAccessible.
#include "app/keys.h"
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/theme.h"
#include "library/coursesession.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/wcontent.h"
#include "library/wcourse.h"
#include "library/wmedia.h"
#include "library/wseghead.h"
#include "library/wsegment.h"
#include "library/wside.h"
#include "settings/ssettings.h"
#include "stage/wfoot.h"
#include "stage/wgain.h"
#include "stage/whead.h"
#include "stage/wmain.h"
#include "stage/wrate.h"
#include "testutil.h"
#include "widgets/bbutton.h"
#include "widgets/focusring.h"
#include "widgets/wslider.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QByteArray Lid(12, '\x01');

void addCourse(const QByteArray &cid, const QString &name, qint64 last)
{
    QSqlQuery q;
    q.prepare("INSERT INTO courses (lid, cid, info, data, path, last) VALUES (?, ?, ?, '[]', '', ?)");
    q.addBindValue(Lid);
    q.addBindValue(cid);
    q.addBindValue(QString::fromUtf8(QJsonDocument(QJsonObject{{"name", name}, {"desc", "<p>About " + name + "</p>"}})
                                         .toJson(QJsonDocument::Compact)));
    q.addBindValue(last);
    QVERIFY(q.exec());
}

QJsonArray parse(const char *json) { return QJsonDocument::fromJson(json).array(); }

// Runs `action` (which opens a menu and waits in it) and returns the texts of the menu that
// came up, closing it; empty when no menu came within a second.
QStringList menuAfter(const std::function<void()> &action)
{
    QStringList texts;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++rounds > 100)
            poll.stop();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(top);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction *a : menu->actions())
                if (auto *w = qobject_cast<QWidgetAction *>(a))
                    texts << qobject_cast<QLabel *>(w->defaultWidget())->text();
            seen = true;
            poll.stop();
            menu->close();
            return;
        }
    });
    poll.start();
    action();
    poll.stop();
    // The menu took the focus away; the window gets it back as after a real menu.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<Win *>(top))
            QApplication::setActiveWindow(top);
    return seen ? texts : QStringList();
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(QAccessible::Name) : QString("<no interface>");
}

} // namespace

class TestKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<Win> win;
    QTemporaryDir folder;
    QTranslator english;

    // The window, shown and active, with the English texts.
    void start()
    {
        win = std::make_unique<Win>();
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
        // The course list asks the window to open a course; here only the signal is wanted.
        QObject::disconnect(win->Side(), &WSide::OpenAsked, nullptr, nullptr);
        QObject::disconnect(win->Side(), &WSide::ContentOpened, nullptr, nullptr);
    }

    // Sends `key` to the widget that has the focus (as the window would).
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    QList<WCourse *> courseRows() const
    {
        QList<WCourse *> list;
        for (QObject *child : win->Side()->Courses()->content->children())
            if (auto *c = qobject_cast<WCourse *>(child))
                list << c;
        return list;
    }

    SCourse *page() const { return win->Side()->CoursePage(); }

    // A course page: a loose text, segment A (a video, an exam, a text), segment B (a text).
    void buildPage()
    {
        win->OpenCourse()->Adopt(Lid, QByteArray(12, '\x02'), QDir());
        page()->Course(Lid, QByteArray(12, '\x02'), QDir(folder.path()), QJsonObject{{"name", "Course"}}, parse(R"([
            {"type":"txt","stat":1,"_id":"01","name":"Welcome","time":2},
            {"type":"seg","stat":1,"name":"Basics"},
            {"type":"vid","stat":1,"_id":"ABCDEF0123456789ABCDEF01","name":"Clip","time":330000,"cdn":[1,0],"size":[100,0]},
            {"type":"txt","stat":1,"_id":"03","name":"Hidden by the search"},
            {"type":"txt","stat":1,"_id":"04","name":"Notes"},
            {"type":"seg","stat":1,"name":"Going On"},
            {"type":"txt","stat":1,"_id":"05","name":"Summary"}
        ])"), QJsonObject());
        QTRY_VERIFY(page()->isVisible());
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        qRegisterMetaType<WContent *>();
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
    }

    void cleanupTestCase() { QCoreApplication::removeTranslator(&english); }

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->ltr = true;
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

    // Tab goes round: the player view, the head bar's window buttons, the side bar's head,
    // its list (one stop), the rest of the page, and the player view again; Shift+Tab goes
    // the other way. The list's stop is the row that had the focus last.
    void tabGoesRoundTheWindow()
    {
        addCourse("\x01", "Algebra", 300);
        addCourse("\x02", "Biology", 200);
        start();
        WMain *main = win->Main();
        WHead *head = main->Head();
        SCourses *list = win->Side()->Courses();
        const QList<WCourse *> rows = courseRows();
        QCOMPARE(rows.size(), 2);
        const QList<QPair<QWidget *, QString>> named = {
            {main, "player"},         {head->pin, "pin"},         {head->min, "min"},
            {head->max, "max"},       {head->norm, "norm"},       {head->full, "full"},
            {head->close, "close"},   {list->search, "search"},   {list->download, "download"},
            {list->setting, "setting"}, {rows[0], "row 1"},       {rows[1], "row 2"}};
        auto nameOfFocus = [&] {
            QWidget *w = QApplication::focusWidget();
            for (const auto &n : named)
                if (n.first == w)
                    return n.second;
            if (auto *b = qobject_cast<QPushButton *>(w); b && b->text() == "Import Course")
                return QString("import");
            return w ? QString("other ") + w->metaObject()->className() : QString("none");
        };
        const QStringList round = {"player", "pin", "min", "max", "full", "close", "search", "download",
                                   "setting", "row 1", "import", "player"};
        // The window starts with the player view in focus (its keys are the player's).
        QCOMPARE(nameOfFocus(), QString("player"));
        QStringList visited = {"player"};
        for (int i = 1; i < round.size(); ++i) {
            press(Qt::Key_Tab);
            visited << nameOfFocus();
        }
        QCOMPARE(visited, round);
        QStringList back;
        for (int i = 1; i < round.size(); ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            back << nameOfFocus();
        }
        QStringList reversed = round;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(back, reversed.mid(1));
        // With the window itself in focus (after a click on the side bar), Tab starts at the
        // player view.
        win->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.get()));
        press(Qt::Key_Tab);
        QCOMPARE(nameOfFocus(), QString("player"));

        // The list remembers its row: after Down, Tab out and back lands on the second row.
        FocusRow(rows[0]);
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows[1]);
        press(Qt::Key_Tab);
        QCOMPARE(nameOfFocus(), QString("import"));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(nameOfFocus(), QString("row 2"));
    }

    // The course list by keys: Up and Down skip an entry the search hides, Return and Space
    // open the entry (the same signal as a click), the menu key and Shift+F10 open the entry's
    // menu, Escape gives the focus back to the player view, whose keys work as before; the
    // focused row wears the focus frame in the skin's colour.
    void courseListByKeys()
    {
        struct Skin
        {
            Skin() { qApp->setStyleSheet(Theme::StyleSheet()); }
            ~Skin() { qApp->setStyleSheet(QString()); }
        } skin;
        addCourse("\x01", "Algebra", 300);
        addCourse("\x02", "Biology", 200);
        addCourse("\x03", "Algebra Two", 100);
        start();
        SCourses *list = win->Side()->Courses();
        const QList<WCourse *> rows = courseRows();
        QCOMPARE(rows.size(), 3);
        list->Search("algebra");
        QVERIFY(rows[1]->isHidden());
        QSignalSpy opened(win->Side(), &WSide::OpenAsked);

        FocusRow(rows[0]);
        QCOMPARE(QApplication::focusWidget(), rows[0]);
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows[2]);  // Biology is hidden
        press(Qt::Key_Down);  // the last row stays
        QCOMPARE(QApplication::focusWidget(), rows[2]);
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows[0]);
        press(Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), rows[2]);
        press(Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), rows[0]);

        // The frame: the accent colour along the row's top edge while it has the focus.
        QCOMPARE(FocusRing::Shown(), static_cast<QWidget *>(rows[0]));
        const QImage focused = rows[0]->grab().toImage();
        QCOMPARE(QColor(focused.pixel(rows[0]->width() / 2, 0)).name(), QString("#0f8a69"));

        // Up on a row moves the focus, not the volume.
        const int volume = win->Main()->Foot()->gain->slider->value();
        press(Qt::Key_Up);
        QCOMPARE(win->Main()->Foot()->gain->slider->value(), volume);

        press(Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.last().at(1).toByteArray(), QByteArray("\x01"));
        FocusRow(rows[2]);
        press(Qt::Key_Space);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.last().at(1).toByteArray(), QByteArray("\x03"));

        const QStringList entries = {"Package Support Page", "Show Storage Location", "Change Storage Location",
                                     "Delete Files", "Delete Course"};
        QCOMPARE(menuAfter([] { press(Qt::Key_Menu); }), entries);
        QCOMPARE(menuAfter([] { press(Qt::Key_F10, Qt::ShiftModifier); }), entries);
        QCOMPARE(menuAfter([] { press(Qt::Key_F10); }), QStringList());  // F10 alone is no menu key
        QCOMPARE(opened.count(), 2);

        // Escape: back to the player view, without the frame on the row; Up there is the
        // volume again.
        QApplication::setActiveWindow(win.get());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rows[2]));
        press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win->Main()));
        QVERIFY(FocusRing::Shown() != rows[2]);
        press(Qt::Key_Up);
        QVERIFY(win->Main()->Foot()->gain->slider->value() > volume);

        // The search by keys: Space on its button opens the field with the focus in it; Space
        // on the close button closes it and leaves the focus on the search button.
        list->search->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->field));
        list->close->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QVERIFY(list->searchRow->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->search));

        // The import button wears a white frame with the focus, its own colour without.
        QPushButton *import = nullptr;
        for (QPushButton *b : list->content->findChildren<QPushButton *>())
            if (b->text() == "Import Course")
                import = b;
        QVERIFY(import);
        QCOMPARE(QColor(import->grab().toImage().pixel(import->width() / 2, 0)).name(), QString("#029889"));
        import->setFocus(Qt::TabFocusReason);
        QCOMPARE(QColor(import->grab().toImage().pixel(import->width() / 2, 0)).name(), QString("#ffffff"));
    }

    // Leaving the course page with its back button by keys lands on the course list's first
    // row, so that the keys go on where the user is.
    void leavingByKeysLandsInTheList()
    {
        addCourse("\x01", "Algebra", 300);
        start();
        buildPage();
        page()->back->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QVERIFY(!win->OpenCourse()->IsOpen());
        QTRY_VERIFY(win->Side()->Courses()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(courseRows().value(0)));
        QCOMPARE(FocusRing::Shown(), static_cast<QWidget *>(courseRows().value(0)));
    }

    // Return and Enter on a focused push button (the course page's Continue) press it, as
    // Space does; they no longer reach the window, where they switch full screen.
    void returnPressesTheFocusedButton()
    {
        start();
        buildPage();
        QPushButton *button = page()->continueButton;
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            button->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
            press(key);
            QTRY_COMPARE(clicked.count(), key == Qt::Key_Return ? 1 : key == Qt::Key_Enter ? 2 : 3);
            QVERIFY(!win->isFullScreen());
        }
    }

    // A text field or a combo box keeps its keys, also those it leaves unused: Return in the
    // course page's search field searches at once and leaves full screen alone; Up and Down
    // there change nothing else; on a box of the settings page they take the next or
    // previous entry, never the volume, and Return there leaves full screen alone too.
    void fieldsAndBoxesKeepTheirKeys()
    {
        start();
        buildPage();
        const int volume = win->Main()->Volume();
        QSignalSpy captionKeys(win->Input(), &Keys::CaptionsKey);
        QSignalSpy transcriptKeys(win->Input(), &Keys::TranscriptKey);
        page()->search->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QLineEdit *field = page()->field;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTest::keyClicks(field, "hidden");
        QVERIFY(page()->timer.isActive());  // the search waits for a pause in the typing
        press(Qt::Key_Return);
        QVERIFY(!win->isFullScreen());
        QVERIFY(!page()->timer.isActive());  // ... or for Return
        QVERIFY(page()->Item(0)->isHidden());  // "Welcome" does not match
        QVERIFY(!page()->segments[0]->isHidden());  // "Hidden by the search" in "Basics" does
        QVERIFY(page()->segments[1]->isHidden());
        press(Qt::Key_Enter);
        QVERIFY(!win->isFullScreen());
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up}) {
            press(key);
            QCOMPARE(win->Main()->Volume(), volume);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
            QCOMPARE(field->text(), QString("hidden"));
        }
        // C and T typed in a field are letters, not the captions' and transcript's keys.
        field->setReadOnly(true);
        press(Qt::Key_C);
        press(Qt::Key_T);
        field->setReadOnly(false);
        QCOMPARE(captionKeys.count() + transcriptKeys.count(), 0);

        win->Side()->Setting();
        QComboBox *box = win->SettingsPage()->from;
        QTRY_VERIFY(box->isVisible());
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        box->setCurrentIndex(1);
        press(Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 2);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(box->currentIndex(), 0);
        press(Qt::Key_Up);  // at the first entry the key is still the box's
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(win->Main()->Volume(), volume);
        press(Qt::Key_Return);
        QVERIFY(!win->isFullScreen());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        // Away from fields and boxes the keys are the window's again.
        press(Qt::Key_Escape);
        press(Qt::Key_Up);
        QVERIFY(win->Main()->Volume() > volume);
        press(Qt::Key_C);
        press(Qt::Key_T);
        press(Qt::Key_C, Qt::ControlModifier);  // with Control it is not the captions' key
        QCOMPARE(captionKeys.count(), 1);
        QCOMPARE(transcriptKeys.count(), 1);
    }

    // The course page by keys: rows of folded segments are skipped, Space on a segment head
    // unfolds and folds it, a row the search hides is skipped, Return opens a content, and
    // the menu key opens a video's menu.
    void coursePageByKeys()
    {
        start();
        buildPage();
        const QVector<WSegment *> segs = page()->segments;
        const QList<WContent *> items = page()->Contents();
        QCOMPARE(segs.size(), 2);
        QCOMPARE(items.size(), 5);
        QSignalSpy opened(win->Side(), &WSide::ContentOpened);

        // Tab reaches the list on its first row.
        QWidget *entry = nullptr;
        for (int i = 0; i < 20 && !entry; ++i) {
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() == items[0])
                entry = items[0];
        }
        QVERIFY(entry);
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(segs[0]->head));
        press(Qt::Key_Down);  // Basics is folded: its rows are skipped
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(segs[1]->head));
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(segs[0]->head));

        // Space unfolds the segment (its rows are made then); Down walks into it, past the
        // row the search hides.
        QVERIFY(!segs[0]->expanded);
        press(Qt::Key_Space);
        QVERIFY(segs[0]->expanded);
        items[2]->hide();  // as the search hides a row
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(items[1]));
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(items[3]));
        press(Qt::Key_Up);
        press(Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.last().at(0).value<WContent *>(), items[1]);
        QCOMPARE(menuAfter([] { press(Qt::Key_Menu); }), QStringList({"Add to Download List"}));

        // Space on the head folds it again; the focus stays on the head.
        FocusRow(segs[0]->head);
        press(Qt::Key_Space);
        QVERIFY(!segs[0]->expanded);
        QVERIFY(segs[0]->body->isHidden());
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(segs[1]->head));
        press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win->Main()));
    }

    // What a screen reader gets: names in the interface language, roles, and the values of
    // the seek bar, the volume and the speed.
    void accessibleNamesRolesAndValues()
    {
        addCourse("\x01", "Algebra", 300);
        start();
        WMain *main = win->Main();
        WFoot *foot = main->Foot();
        WHead *head = main->Head();

        const struct { QObject *object; const char *name; QAccessible::Role role; } controls[] = {
            {main, "Player", QAccessible::Client},
            {foot->play, "Play", QAccessible::Button},
            {foot->side, "Open Sidebar", QAccessible::Button},
            {foot->gain->mute, "Mute/Unmute", QAccessible::Button},
            {main->Toggle(), "Toggle Sidebar", QAccessible::Button},
            {head->pin, "Always on Top", QAccessible::Button},
            {head->min, "Minimize", QAccessible::Button},
            {head->max, "Maximize", QAccessible::Button},
            {head->norm, "Restore", QAccessible::Button},
            {head->full, "Full Screen", QAccessible::Button},
            {head->close, "Exit", QAccessible::Button},
            {win->Side()->Courses()->search, "Search", QAccessible::Button},
            {win->Side()->Courses()->field, "Search", QAccessible::EditableText},
            {win->Side()->Courses()->download, "Scheduled Downloads", QAccessible::Button},
            {win->Side()->Courses()->setting, "Settings", QAccessible::Button},
            {foot->seek, "Playback Position", QAccessible::Slider},
            {foot->gain->slider, "Volume", QAccessible::Slider},
            {foot->rate->slider, "Speed", QAccessible::Slider},
            {courseRows().value(0), "Algebra", QAccessible::ListItem},
        };
        for (const auto &c : controls) {
            QVERIFY(c.object);
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.object);
            QVERIFY2(a, c.name);
            QCOMPARE(a->text(QAccessible::Name), QString(c.name));
            QCOMPARE(a->role(), c.role);
        }

        // The settings' boxes say their value as their name (Qt does so on Linux); their
        // labels reach the screen reader as the box's label relation.
        const struct { QWidget *box; const char *label; } boxes[] = {
            {win->SettingsPage()->language, "Language"},
            {win->SettingsPage()->device, "Output"},
            {win->SettingsPage()->sample, "Sample Type"},
        };
        for (const auto &b : boxes) {
            QStringList labels;
            for (const auto &r : QAccessible::queryAccessibleInterface(b.box)->relations(QAccessible::Label))
                labels << r.first->text(QAccessible::Name);
            QVERIFY2(labels.contains(b.label), qPrintable(labels.join(", ")));
        }

        // The values: seconds into the item, the volume in per cent, the speed's step with
        // the speed shown as its description.
        WMain::MediaShown shown;
        shown.title = "Clip";
        shown.duration = 330;
        main->ShowMedia(shown);
        main->ShowPosition(75);
        main->SetGain(40);
        main->SetRate(4);  // through the window, which shows the speed
        // The play button says what a press does.
        main->ShowPlaying(true);
        QCOMPARE(nameOf(foot->play), QString("Pause"));
        main->ShowPlaying(false);
        QCOMPARE(nameOf(foot->play), QString("Play"));
        QAccessibleValueInterface *seek = QAccessible::queryAccessibleInterface(foot->seek)->valueInterface();
        QVERIFY(seek);
        QCOMPARE(seek->currentValue().toInt(), 75);
        QCOMPARE(seek->maximumValue().toInt(), 330);
        QAccessibleValueInterface *volume = QAccessible::queryAccessibleInterface(foot->gain->slider)->valueInterface();
        QVERIFY(volume);
        QCOMPARE(volume->currentValue().toInt(), 40);
        QCOMPARE(volume->maximumValue().toInt(), 100);
        QAccessibleInterface *speed = QAccessible::queryAccessibleInterface(foot->rate->slider);
        QCOMPARE(speed->valueInterface()->currentValue().toInt(), 4);
        QCOMPARE(speed->text(QAccessible::Description), QString("0.9x"));
    }

    // The rows of the course page: number, name and duration as shown; segment heads say
    // whether they are open; a row's actions open it and show its menu.
    void accessibleRows()
    {
        start();
        buildPage();
        const QList<WContent *> items = page()->Contents();
        const QVector<WSegment *> segs = page()->segments;
        const struct { QObject *row; const char *name; } rows[] = {
            {items[0], "1. Welcome, 2:00"},
            {items[1], "2. Clip, 5:30"},
            {items[3], "4. Notes"},
            {segs[0]->head, "Basics"},
        };
        for (const auto &r : rows) {
            QCOMPARE(nameOf(r.row), QString(r.name));
            QCOMPARE(QAccessible::queryAccessibleInterface(r.row)->role(), QAccessible::ListItem);
        }
        QAccessibleInterface *head = QAccessible::queryAccessibleInterface(segs[0]->head);
        QVERIFY(head->state().expandable);
        QVERIFY(head->state().collapsed && !head->state().expanded);
        segs[0]->SetExpanded(true);
        QVERIFY(head->state().expanded && !head->state().collapsed);
        QVERIFY(head->state().focusable);

        // The press action does what Return does: the segment folds.
        QAccessibleActionInterface *actions = head->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!segs[0]->expanded);
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
