#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/ident.h"
#include "downloads/downloadqueue.h"
#include "library/coursefiles.h"
#include "library/courseimport.h"
#include "library/coursesession.h"
#include "library/coursestore.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/userrecord.h"
#include "library/wcourse.h"
#include "library/wside.h"
#include "library/wwelcome.h"
#include "menuanswer.h"
#include "stage/wmain.h"
#include "testutil.h"
#include "widgets/merror.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>
#include <memory>

namespace {

void addCourse(const QByteArray &lid, const QByteArray &cid, const QByteArray &info, const QString &path, qint64 last,
               const QByteArray &data = "[]")
{
    QSqlQuery q;
    q.prepare("INSERT INTO courses (lid, cid, info, data, path, last) VALUES (?, ?, ?, ?, ?, ?)");
    q.addBindValue(lid);
    q.addBindValue(cid);
    q.addBindValue(QString::fromUtf8(info));
    q.addBindValue(data);
    q.addBindValue(path);
    q.addBindValue(last);
    QVERIFY(q.exec());
}

QList<WCourse *> entries(Win *win)
{
    QList<WCourse *> list;
    for (QObject *child : win->Side()->Courses()->content->children())
        if (auto *c = qobject_cast<WCourse *>(child))
            list << c;
    return list;
}

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Picks `entry` from the next pop-up menu, then answers the folder chooser it opens with
// `folder` (an empty one cancels it). The chooser runs its own event loop inside the menu
// entry's action, where a timer whose slot is still running does not fire again: a second
// timer answers it.
// Answers the next folder chooser with `folder` (an empty one cancels it), as a user types the
// path into its name field and presses Choose; returns the timer, started once it is wanted.
QTimer *chooserAnswer(const QString &folder)
{
    auto *answer = new QTimer;
    answer->setInterval(10);
    QObject::connect(answer, &QTimer::timeout, [=] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        answer->deleteLater();
        if (folder.isEmpty()) {
            chooser->reject();
        } else {
            chooser->setDirectory(folder);
            auto *name = chooser->findChild<QLineEdit *>("fileNameEdit");
            QVERIFY(name);
            name->setText(folder);
            static_cast<QDialog *>(chooser)->accept();
        }
    });
    return answer;
}

void answerChooser(const QString &entry, const QString &folder)
{
    QTimer *answer = chooserAnswer(folder);
    auto *pick = new QTimer;
    pick->setInterval(10);
    QObject::connect(pick, &QTimer::timeout, [=] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick->deleteLater();
        answer->start();
        for (QAction *a : menu->actions()) {
            auto *w = qobject_cast<QWidgetAction *>(a);
            if (w && qobject_cast<QLabel *>(w->defaultWidget())->text() == entry) {
                menu->close();
                a->trigger();
            }
        }
    });
    pick->start();
}

// The visible message dialogs and their texts.
QStringList dialogTexts()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<WDialog *>(top); dialog && dialog->isVisible())
            for (QLabel *label : dialog->findChildren<QLabel *>())
                texts << label->text();
    return texts;
}

// Every file under `folder`, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList left;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next().mid(folder.size() + 1);
    left.sort();
    return left;
}

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

const QByteArray Lid = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");

} // namespace

class TestCourseLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<Win> win;
    QTemporaryDir files;

private slots:
    void initTestCase() { QApplication::setApplicationName("Lumora"); }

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

    void emptyLibraryWelcomes()
    {
        win = std::make_unique<Win>();
        QVERIFY(win->Side()->Welcome()->isVisible());
        QVERIFY(win->Side()->Courses()->isHidden());
        QVERIFY(win->Side()->Welcome()->import->isVisible());
    }

    void listNewestFirstAndSearch()
    {
        addCourse(Lid, "\x01", R"({"name":"Algebra Basics","desc":"<p>Numbers</p>"})", files.path(), 100);
        addCourse(Lid, "\x02", R"({"name":"Poetry","desc":"<p>Verses about ALGEBRA</p>"})", files.path(), 300);
        addCourse(Lid, "\x03", "not json", files.path(), 200);
        win = std::make_unique<Win>();
        QList<WCourse *> list = entries(win.get());
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0]->cid, QByteArray("\x02"));
        QCOMPARE(list[1]->cid, QByteArray("\x03"));
        QCOMPARE(list[2]->cid, QByteArray("\x01"));
        QCOMPARE(list[1]->name, QString());  // unparsable info: empty name, still listed
        QCOMPARE(list[2]->label->toolTip(), QString("algebra basics"));

        const struct { const char *query; bool first, second, third; } cases[] = {
            {"algebra", true, false, true},  // a name with capitals, and a description
            {"numbers", false, false, true},
            {"", true, true, true},
            {"Algebra", false, false, false},  // the page lower-cases queries; entries keep lower case
        };
        for (const auto &c : cases) {
            win->Side()->Courses()->Search(c.query);
            QCOMPARE(!list[0]->isHidden(), c.first);
            QCOMPARE(!list[1]->isHidden(), c.second);
            QCOMPARE(!list[2]->isHidden(), c.third);
        }
    }

    // A long list makes its entries as it scrolls towards the end; a search covers the
    // entries not made yet and makes those it shows.
    void longListMakesEntriesAsItScrolls()
    {
        const int count = 3 * SCourses::Batch + 5;
        for (int i = 0; i < count; ++i)
            addCourse(Lid, QByteArray::number(i), QString(R"({"name":"Course %1","desc":"<p>%2</p>"})")
                                                      .arg(i).arg(i == 0 ? "rare topic" : "common").toUtf8(),
                      files.path(), 1000 - i);
        win = std::make_unique<Win>();
        SCourses *page = win->Side()->Courses();
        QVERIFY(page->isVisible());
        // What can fit the window is made before the list's first paint, the rest of the
        // first batch right after it.
        const int first = entries(win.get()).size();
        QVERIFY2(first > 1 && first < SCourses::Batch, qPrintable(QString::number(first)));
        QTRY_VERIFY(entries(win.get()).size() >= SCourses::Batch);
        QVERIFY(entries(win.get()).size() < count);
        // In list order: the course opened last first.
        QCOMPARE(entries(win.get()).first()->name, QString("course 0"));
        auto *import = page->content->findChild<QPushButton *>("submit");
        QVERIFY(import && import->isHidden());  // comes last, once every entry is there

        // A search for the oldest course makes it and shows it alone.
        const QString oldest = QString("course %1").arg(count - 1);
        page->Search(oldest);
        const QList<WCourse *> all = entries(win.get());
        QCOMPARE(all.size(), count);
        QStringList shown;
        for (WCourse *c : all)
            if (!c->isHidden())
                shown << c->name;
        QCOMPARE(shown, QStringList{oldest});
        QCOMPARE(all.last()->name, oldest);
        QVERIFY(!import->isHidden());
        page->Search("");
        for (WCourse *c : all)
            QVERIFY(!c->isHidden());
    }

    void scrollingMakesTheRest()
    {
        const int count = 4 * SCourses::Batch;
        for (int i = 0; i < count; ++i)
            addCourse(Lid, QByteArray::number(i), QString(R"({"name":"Course %1"})").arg(i).toUtf8(), files.path(),
                      1000 - i);
        win = std::make_unique<Win>();
        SCourses *page = win->Side()->Courses();
        QVERIFY(entries(win.get()).size() < count);
        // Scrolling to the end, again and again, reaches every course.
        for (int step = 0; step < 20 && entries(win.get()).size() < count; ++step) {
            QApplication::processEvents();
            page->scroll->verticalScrollBar()->setValue(page->scroll->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        QCOMPARE(entries(win.get()).size(), count);
        QCOMPARE(entries(win.get()).last()->name, QString("course %1").arg(count - 1));
    }

    void deleteFilesKeepsTheUsersOwnFiles_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("folder with other files") << true;
        QTest::newRow("folder with only the course") << false;
    }
    void deleteFilesKeepsTheUsersOwnFiles()
    {
        QFETCH(bool, foreign);
        const QString folder = files.path() + (foreign ? "/mine" : "/course");
        const QByteArray data = R"([{"type":"vid","stat":1,"_id":"ABABABABABABABABABABABAB","cdn":[1,0],"size":[1,1]},)"
                                R"({"type":"txt","stat":1,"_id":"cdcdcdcdcdcdcdcdcdcdcdcd","imgs":["fig.png"]}])";
        addCourse(Lid, "\x05", R"({"name":"Course","img":"cover.png"})", folder, 1, data);
        for (const char *name : {"abababababababababababab.tarn", "abababababababababababab" "L.tarn", "data/fig.png",
                                 "data/cover.png"})
            touch(folder + "/" + name);
        if (foreign) {
            touch(folder + "/thesis.docx");
            touch(folder + "/data/holiday.jpg");
        }
        win = std::make_unique<Win>();
        entries(win.get()).first()->DeleteFiles();
        QStringList left;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            left << it.next().mid(folder.size() + 1);
        left.sort();
        QCOMPARE(left, foreign ? QStringList({"data/holiday.jpg", "thesis.docx"}) : QStringList());
        QCOMPARE(QDir(folder).exists(), foreign);
        // A folder that does not exist: nothing happens.
        QDir(folder).removeRecursively();
        entries(win.get()).first()->DeleteFiles();
        QVERIFY(!QDir(folder).exists());
    }

    void deleteCourseRebuildsTheList()
    {
        addCourse(Lid, "\x01", R"({"name":"Keep"})", files.path(), 1);
        addCourse(Lid, "\x02", R"({"name":"Drop"})", files.path(), 2);
        win = std::make_unique<Win>();
        WCourse *drop = entries(win.get()).first();
        QCOMPARE(drop->name, QString("drop"));
        testutil::answerMenu("Delete Course", "Delete Course");
        drop->Menu(QPoint(10, 10));
        QTRY_COMPARE(entries(win.get()).size(), 1);
        QCOMPARE(entries(win.get()).first()->name, QString("keep"));
        QSqlQuery q("SELECT count(*) FROM courses");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // "Import Course" and "Delete Course" done by keys leave the keys in the rebuilt list: on
    // its entry row, or on the welcome page's import button once no course is left.
    void keysGoOnInTheRebuiltList()
    {
        addCourse(Lid, "\x01", R"({"name":"Keep"})", files.path(), 1);
        const QString package = files.path() + "/pkg";
        QCOMPARE(QProcess::execute("python3", {testutil::sourceDir() + "/tests/fixtures/make_course.py", package}), 0);
        win = std::make_unique<Win>();
        QCOMPARE(entries(win.get()).size(), 1);

        // The list's import button, pressed by keys.
        QWidget *import = win->Side()->Courses()->Importer();
        QVERIFY(import);
        import->setFocus(Qt::TabFocusReason);
        chooserAnswer(package)->start();
        QTest::keyClick(import, Qt::Key_Space);
        QTRY_COMPARE(entries(win.get()).size(), 2);
        QTRY_VERIFY(entries(win.get()).contains(qobject_cast<WCourse *>(win->focusWidget())));
        QCOMPARE(win->focusWidget(), EntryRow(win->Side()->Courses()->scroll));

        // Its menu by keys, "Delete Course": the keys go on at the course left.
        for (int left : {1, 0}) {
            WCourse *row = qobject_cast<WCourse *>(win->focusWidget());
            QVERIFY(row);
            testutil::answerMenu("Delete Course", "Delete Course");
            QTest::keyClick(row, Qt::Key_Menu);
            QTRY_COMPARE(entries(win.get()).size(), left);
            if (left)
                QTRY_COMPARE(win->focusWidget(), static_cast<QWidget *>(entries(win.get()).first()));
        }
        QTRY_VERIFY(win->Side()->Welcome()->isVisible());
        QCOMPARE(win->focusWidget(), static_cast<QWidget *>(win->Side()->Welcome()->import));

        // The welcome page's import button, pressed by keys: the new course's row.
        chooserAnswer(package)->start();
        QTest::keyClick(win->Side()->Welcome()->import, Qt::Key_Space);
        QTRY_COMPARE(entries(win.get()).size(), 1);
        QTRY_COMPARE(win->focusWidget(), static_cast<QWidget *>(entries(win.get()).first()));
    }

    // "Delete Course" takes the course's queued files out of the download list and its table;
    // another course's entry stays.
    void deleteCourseDropsItsDownloads()
    {
        addCourse(Lid, "\x01", R"({"name":"Keep"})", files.path(), 1);
        addCourse(Lid, "\x02", R"({"name":"Drop"})", files.path(), 2);
        for (const char *row : {"x'02', x'0a'", "x'01', x'0b'", "x'02', x'0c'"}) {
            QSqlQuery q;
            QVERIFY(q.exec(QString("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES "
                                   "(x'a1a1a1a1a1a1a1a1a1a1a1a1', %1, 0, 100, 'n')")
                               .arg(row)));
        }
        win = std::make_unique<Win>();
        QCOMPARE(win->Downloads()->Entries().size(), 3);
        WCourse *drop = entries(win.get()).first();
        QCOMPARE(drop->name, QString("drop"));
        testutil::answerMenu("Delete Course", "Delete Course");
        drop->Menu(QPoint(10, 10));
        QTRY_COMPARE(entries(win.get()).size(), 1);
        QSqlQuery q("SELECT group_concat(hex(mid)) FROM downloads");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("0B"));
        const QVector<DownloadQueue::Entry> &left = win->Downloads()->Entries();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().mid, QByteArray("\x0b"));
    }

    void changeStorageLocationWritesTheRow()
    {
        addCourse(Lid, "\x01", R"({"name":"Moved"})", files.path(), 1);
        win = std::make_unique<Win>();
        WCourse *course = entries(win.get()).first();
        course->folder = files.path() + "/elsewhere";
        QSqlQuery update;  // what the menu entry runs once the chooser answers
        update.prepare("UPDATE courses SET path = ? WHERE lid = ? AND cid = ?");
        update.addBindValue(course->folder);
        update.addBindValue(course->lid);
        update.addBindValue(course->cid);
        QVERIFY(update.exec());
        win->Side()->Home();
        QCOMPARE(entries(win.get()).first()->folder, files.path() + "/elsewhere");
    }

    // "Delete Files" removes every file the course brought that its stored description or
    // its image list still names, and nothing of the user's. The file of a record that a
    // newer description dropped can no longer be told apart from anyone else's: it stays.
    void deleteFilesRemovesWhatTheCourseBrought_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("a stranger's files stay") << true;
        QTest::newRow("only the course's files") << false;
    }
    void deleteFilesRemovesWhatTheCourseBrought()
    {
        QFETCH(bool, foreign);
        const QString package = files.path() + "/pkg";
        QDir(package).removeRecursively();
        QDir(files.path() + "/root").removeRecursively();
        QDir().mkpath(package + "/data");
        // aa… plays; bb… is hidden; cc… has no server; dd… (and its image) a newer description drops.
        const QByteArray first = R"({"lid":"a1a1a1a1a1a1a1a1a1a1a1a1","sync":3,)"
            R"("info":{"_id":"c0c0c0c0c0c0c0c0c0c0c0c0","name":"Files","img":"cover.png"},"data":[)"
            R"({"type":"vid","stat":1,"_id":"aaaaaaaaaaaaaaaaaaaaaaaa","cdn":[1,1],"size":[1,1]},)"
            R"({"type":"vid","stat":0,"_id":"bbbbbbbbbbbbbbbbbbbbbbbb","cdn":[1,1],"size":[1,1]},)"
            R"({"type":"aud","stat":1,"_id":"cccccccccccccccccccccccc","size":[1,1]},)"
            R"({"type":"vid","stat":1,"_id":"dddddddddddddddddddddddd","cdn":[1,1],"size":[1,1],"img":"dropped.png"},)"
            "{\"type\":\"txt\",\"stat\":1,\"_id\":\"eeeeeeeeeeeeeeeeeeeeeeee\",\"text\":\"<p><img src=\\\"/img/inline.png\\\"></p>\"}]}";
        QFile json(package + "/course.json");
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(first);
        json.close();
        for (const char *name : {"aaaaaaaaaaaaaaaaaaaaaaaa.tarn", "bbbbbbbbbbbbbbbbbbbbbbbb.tarn",
                                 "cccccccccccccccccccccccc.tarn", "dddddddddddddddddddddddd.tarn",
                                 "data/cover.png", "data/inline.png", "data/dropped.png"})
            touch(package + "/" + name);
        const CourseImport::Result imported = CourseImport::Import(package, files.path() + "/root");
        QVERIFY2(imported.ok, qPrintable(imported.error));
        const QString folder = imported.folder;
        // What playing and the download list leave: every variant, for any record.
        for (const char *name : {"aaaaaaaaaaaaaaaaaaaaaaaaL.tarn", "bbbbbbbbbbbbbbbbbbbbbbbb.tarn",
                                 "bbbbbbbbbbbbbbbbbbbbbbbbL.tarn", "cccccccccccccccccccccccc.tarn",
                                 "dddddddddddddddddddddddd.tarn"})
            touch(folder + "/" + name);
        QVERIFY(CourseStore::SetDescription(imported.lid, imported.cid, R"({"_id":"c0c0c0c0c0c0c0c0c0c0c0c0","name":"Files"})",
            R"([{"type":"vid","stat":1,"_id":"aaaaaaaaaaaaaaaaaaaaaaaa","cdn":[1,1],"size":[1,1]},)"
            R"({"type":"vid","stat":0,"_id":"bbbbbbbbbbbbbbbbbbbbbbbb","cdn":[1,1],"size":[1,1]},)"
            R"({"type":"aud","stat":1,"_id":"cccccccccccccccccccccccc","size":[1,1]},)"
            "{\"type\":\"txt\",\"stat\":1,\"_id\":\"eeeeeeeeeeeeeeeeeeeeeeee\",\"text\":\"<p><img src=\\\"/img/inline.png\\\"></p>\"}]", 4));
        if (foreign) {
            touch(folder + "/notes.txt");
            touch(folder + "/data/mine.jpg");
            touch(folder + "/aaaaaaaaaaaaaaaaaaaaaaaa.tarn.bak");  // near the pattern, still not ours
        }
        // Six media files and three images (and the stranger's), beside the import's list.
        QStringList present = filesUnder(folder);
        present.removeAll("data/.lumora-images");
        QCOMPARE(present.size(), foreign ? 12 : 9);

        win = std::make_unique<Win>();
        testutil::answerMenu("Delete Files", "Delete Files");
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QTRY_COMPARE(filesUnder(folder), foreign ? QStringList({"aaaaaaaaaaaaaaaaaaaaaaaa.tarn.bak", "data/mine.jpg",
                                                                "dddddddddddddddddddddddd.tarn", "notes.txt"})
                                             : QStringList({"dddddddddddddddddddddddd.tarn"}));
        QVERIFY(QDir(folder).exists());
        QCOMPARE(QDir(folder + "/data").exists(), foreign);
        QVERIFY(QFile::exists(package + "/data/inline.png"));  // the package itself is left alone
    }

    // Two courses of the library stored in one folder: "Delete Files" on either entry leaves
    // the other's media files and images whole (and its lines of the image list).
    void deleteFilesInASharedFolder_data()
    {
        QTest::addColumn<int>("deleted");  // the entry whose files go: 0 the first, 1 the second
        QTest::newRow("the first entry's files") << 0;
        QTest::newRow("the second entry's files") << 1;
    }
    void deleteFilesInASharedFolder()
    {
        QFETCH(int, deleted);
        const QString folder = files.path() + "/together";
        QDir(folder).removeRecursively();
        const QByteArray one = QByteArray::fromHex("01010101010101010101010a"),
                         two = QByteArray::fromHex("02020202020202020202020b");
        addCourse(Lid, one, R"({"name":"One","img":"one.png"})", folder, 2,
                  R"([{"type":"vid","stat":1,"_id":"1a1a1a1a1a1a1a1a1a1a1a1a","cdn":[1,1],"size":[1,1]}])");
        // The same folder, written another way.
        addCourse(Lid, two, R"({"name":"Two","img":"two.png"})", folder + "/./", 1,
                  R"([{"type":"vid","stat":0,"_id":"2b2b2b2b2b2b2b2b2b2b2b2b","cdn":[1,1],"size":[1,1]}])");
        const QStringList oneFiles{"1a1a1a1a1a1a1a1a1a1a1a1a.tarn", "1a1a1a1a1a1a1a1a1a1a1a1aL.tarn", "data/one.png",
                                   "data/one-fetched.png"};
        const QStringList twoFiles{"2b2b2b2b2b2b2b2b2b2b2b2b.tarn", "2b2b2b2b2b2b2b2b2b2b2b2bL.tarn", "data/two.png",
                                   "data/two-fetched.png"};
        for (const QString &name : oneFiles + twoFiles)
            touch(folder + "/" + name);
        CourseFiles::Record(QDir(folder), Lid, one, {"one-fetched.png"});
        CourseFiles::Record(QDir(folder), Lid, two, {"two-fetched.png"});

        win = std::make_unique<Win>();
        QCOMPARE(entries(win.get()).size(), 2);
        testutil::answerMenu("Delete Files", "Delete Files");
        entries(win.get())[deleted]->Menu(QPoint(10, 10));
        QStringList kept = (deleted == 0 ? twoFiles : oneFiles) + QStringList{"data/.lumora-images"};
        kept.sort();
        QTRY_COMPARE(filesUnder(folder), kept);
        QFile list(folder + "/data/.lumora-images");
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll().count('\n'), 1);
    }

    // A course whose stored folder is empty or relative does not open: the error overlay says
    // why, nothing is asked of the course service, and nothing lands in the working
    // directory, neither from opening it nor from its "Delete Files".
    void courseWithoutUsableFolder_data()
    {
        QTest::addColumn<QString>("path");  // "@" stands for an absolute folder
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("relative") << "relative/dir" << false;
        QTest::newRow("absolute") << "@" << true;
    }
    void courseWithoutUsableFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        const std::shared_ptr<void> restore(nullptr, [before](void *) { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(cwd.path()));
        QVERIFY(QDir().mkpath("relative/dir"));
        touch("relative/dir/5a5a5a5a5a5a5a5a5a5a5a5a.tarn");
        touch("5a5a5a5a5a5a5a5a5a5a5a5a.tarn");
        const QStringList cwdBefore = filesUnder(cwd.path());
        const QString folder = path == "@" ? files.path() + "/usable" : path;
        const QByteArray cid = QByteArray::fromHex("5c5c5c5c5c5c5c5c5c5c5c5c");
        addCourse(Lid, cid, R"({"name":"Somewhere"})", folder, 1,
                  R"([{"type":"vid","stat":1,"_id":"5a5a5a5a5a5a5a5a5a5a5a5a","cdn":[1],"size":[1,0]}])");
        // The service cannot be reached: a course that may open does so from its stored description.
        const QString api = API;
        API = "https://127.0.0.1:9/?p=2";
        win = std::make_unique<Win>();
        QTranslator english;
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        QCOMPARE(entries(win.get()).size(), 1);
        WCourse *entry = entries(win.get()).first();
        win->Course(Lid, cid);
        // The opening has ended once the side bar takes input again.
        QTRY_VERIFY_WITH_TIMEOUT(win->Side()->isEnabled(), 10000);
        if (!opens)
            entry->DeleteFiles();
        QCoreApplication::removeTranslator(&english);
        API = api;
        const QStringList cwdAfter = filesUnder(cwd.path());
        const QStringList dirsAfter = QDir(cwd.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(dirsAfter, QStringList{"relative"});
        QCOMPARE(cwdAfter, cwdBefore);
        QCOMPARE(win->OpenCourse()->IsOpen(), opens);
        QCOMPARE(win->Side()->CoursePage()->isVisible(), opens);
        QCOMPARE(win->Main()->Overlay()->isVisible(), !opens);
        if (opens)
            QVERIFY(QDir(folder + "/data").exists());
        else
            QVERIFY2(win->Main()->Overlay()->message->text().contains("no usable storage folder"),
                     qPrintable(win->Main()->Overlay()->message->text()));
    }

    // A failing course-list query is a database error, not an empty library.
    void unreadableListShowsTheDatabaseError()
    {
        addCourse(Lid, "\x01", R"({"name":"Hidden by the error"})", files.path(), 1);
        QSqlQuery rename;
        QVERIFY(rename.exec("ALTER TABLE courses RENAME TO courses_gone"));
        win = std::make_unique<Win>();
        QTRY_VERIFY(!dialogTexts().isEmpty());
        const QString text = dialogTexts().join(' ');
        QVERIFY2(text.contains("DB 2 Error.") && text.contains("no such table"), qPrintable(text));
        QVERIFY(!win->Side()->Welcome()->isVisible());
        QVERIFY(!win->Side()->Courses()->isHidden());
        QVERIFY(entries(win.get()).isEmpty());
        for (QLabel *label : win->findChildren<QLabel *>())
            QVERIFY2(!(label->isVisible() && label->text().contains("Library Empty.")), "the welcome text is shown");
    }

    // "Change Storage Location" through its menu and the folder chooser: the course is
    // pointed at the chosen folder, its row and entry follow, and no file moves.
    void changeStorageLocationThroughItsMenu()
    {
        const QByteArray cid = QByteArray::fromHex("c1c1c1c1c1c1c1c1c1c1c1c1");
        const QString old = files.path() + "/old";
        addCourse(Lid, cid, R"({"name":"Moving","img":"cover.png"})", old, 1,
                  R"([{"type":"vid","stat":1,"_id":"abababababababababababab","cdn":[1,1],"size":[1,1]}])");
        const QStringList brought = {"abababababababababababab.tarn", "data/cover.png"};
        for (const QString &name : brought)
            touch(old + "/" + name);
        // The user moved the course's files by hand and points the course at them.
        const QString chosen = files.path() + "/new place";
        QVERIFY(QDir().mkpath(chosen + "/data"));
        for (const QString &name : brought)
            QVERIFY(QFile::copy(old + "/" + name, chosen + "/" + name));
        win = std::make_unique<Win>();

        // Cancelled: nothing changes.
        answerChooser("Change Storage Location", QString());
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QCOMPARE(CourseStore::Folder(Lid, cid), old);

        // Chosen: the row and the entry name the folder; no file is moved or removed.
        answerChooser("Change Storage Location", chosen);
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QCOMPARE(CourseStore::Folder(Lid, cid), chosen);
        QCOMPARE(entries(win.get()).first()->folder, chosen);
        QCOMPARE(filesUnder(chosen), brought);
        QCOMPARE(filesUnder(old), brought);

        // The same folder chosen again still writes the row.
        QSqlQuery q;
        QVERIFY(q.exec("UPDATE courses SET path = 'elsewhere'"));
        answerChooser("Change Storage Location", chosen);
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QCOMPARE(CourseStore::Folder(Lid, cid), chosen);
    }

    // "Show Storage Location" without any program to open folders: the path is shown, and
    // "Copy" puts it on the clipboard.
    void showStorageLocationWithoutOpener()
    {
        const QString folder = files.path() + "/shown course";
        QDir().mkpath(folder);
        addCourse(Lid, "\x01", R"({"name":"Shown"})", folder, 1);
        // No program to find: PATH names an empty folder until the test ends.
        QTemporaryDir emptyPath;
        struct Restore
        {
            QByteArray path = qgetenv("PATH");
            ~Restore() { qputenv("PATH", path); }
        } restore;
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        for (const char *name : {"BROWSER", "DEFAULT_BROWSER"})
            qunsetenv(name);
        QApplication::clipboard()->setText("before");
        win = std::make_unique<Win>();
        testutil::answerMenu("Show Storage Location", "Copy");
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QTRY_COMPARE(QApplication::clipboard()->text(), folder);
    }

    // "Support Page" opens the course's page on the edition web site.
    void supportPageOpensTheCoursesAddress()
    {
        addCourse(Lid, QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0"), R"({"name":"Supported"})", files.path(), 1);
        win = std::make_unique<Win>();
        const QString kept = domain;
        domain = "www.lumora.example/en";
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        auto *poll = new QTimer;  // picks the entry from the menu
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, [poll] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                for (QAction *a : menu->actions())
                    if (auto *w = qobject_cast<QWidgetAction *>(a);
                        w && qobject_cast<QLabel *>(w->defaultWidget())->text() == "Support Page") {
                        a->trigger();
                        menu->close();
                        poll->deleteLater();
                    }
        });
        poll->start();
        entries(win.get()).first()->Menu(QPoint(10, 10));
        QDesktopServices::unsetUrlHandler("https");
        domain = kept;
        QCOMPARE(recorder.urls,
                 QList<QUrl>{QUrl("https://www.lumora.example/en/a1a1a1a1a1a1a1a1a1a1a1a1/c0c0c0c0c0c0c0c0c0c0c0c0")});
    }

    void openingFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing row") << 2 << "This course is no longer in the library.";
        QTest::newRow("service error") << 404 << "404-0";
    }
    void openingFailures()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        win = std::make_unique<Win>();
        QTranslator english;
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        if (code == 2)
            win->Course(Lid, "\x09");  // no such row: ends before any request
        else {
            win->OpenCourse()->Adopt(Lid, QByteArray(12, '\x02'), QDir());
            win->CourseLoad(code, 0, QString());
        }
        QCoreApplication::removeTranslator(&english);
        QVERIFY(!win->OpenCourse()->IsOpen());
        QVERIFY(win->Side()->isEnabled());
        QVERIFY(win->Main()->Overlay()->isVisible());
        QVERIFY2(win->Main()->Overlay()->message->text().contains(message), qPrintable(win->Main()->Overlay()->message->text()));
    }

    void importedCourseIsListedAndItsRecordKept()
    {
        const QString package = files.path() + "/pkg";
        QCOMPARE(QProcess::execute("python3", {testutil::sourceDir() + "/tests/fixtures/make_course.py", package}), 0);
        const CourseImport::Result result = CourseImport::Import(package);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(QFile::exists(result.folder + "/data/cover.png"));
        QVERIFY(QFile::exists(result.folder + "/data/figure.png"));
        UserRecord::Store(result.lid, QJsonObject{{"exams", QJsonArray{"e1e1e1e1e1e1e1e1e1e1e1e1"}}});
        // Importing again keeps the passed exam, which the package's record lacks.
        QVERIFY(CourseImport::Import(package).ok);
        QCOMPARE(UserRecord::Load(result.lid)->value("exams").toArray(), QJsonArray({"e1e1e1e1e1e1e1e1e1e1e1e1"}));

        win = std::make_unique<Win>();
        QCOMPARE(entries(win.get()).size(), 1);
        QCOMPARE(entries(win.get()).first()->name, QString("test course"));
        QVERIFY(win->Side()->Welcome()->isHidden());
    }

    void importRefusesBadPackages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no file") << QByteArray() << "No course.json";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "not a JSON object";
        QTest::newRow("short lid") << QByteArray(R"({"lid":"abc","info":{"_id":"c0c0c0c0c0c0c0c0c0c0c0c0"},"data":[]})")
                                   << "24 hexadecimal digits";
        QTest::newRow("path in id") << QByteArray(R"({"lid":"a1a1a1a1a1a1a1a1a1a1a1a1","info":{"_id":"../../../../etc/passwd00"},"data":[]})")
                                    << "24 hexadecimal digits";
        QTest::newRow("no data") << QByteArray(R"({"lid":"a1a1a1a1a1a1a1a1a1a1a1a1","info":{"_id":"c0c0c0c0c0c0c0c0c0c0c0c0"}})")
                                 << "no \"data\" array";
    }
    void importRefusesBadPackages()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QString package = files.path() + "/bad";
        QDir(package).removeRecursively();
        QDir().mkpath(package);
        if (!json.isNull()) {
            QFile f(package + "/course.json");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(json);
        }
        const CourseImport::Result result = CourseImport::Import(package);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QSqlQuery q("SELECT count(*) FROM courses");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void refreshStampBytes()
    {
        QCOMPARE(Win::Num2Buf(1).toHex(), QByteArray("0000000000000001"));
        QCOMPARE(Win::Num2Buf(-2).toHex(), QByteArray("fffffffffffffffe"));
        QCOMPARE(Win::Num2Buf(0x0102030405060708).toHex(), QByteArray("0102030405060708"));
    }
};

QTEST_MAIN(TestCourseLibrary)
#include "tst_course_library.moc"
