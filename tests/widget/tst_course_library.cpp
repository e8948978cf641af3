#include "app/configs.h"
#include "app/database.h"
#include "app/globals.h"
#include "app/win.h"
#include "downloads/sdownloads.h"
#include "downloads/wdownload.h"
#include "library/coursesession.h"
#include "library/courseimport.h"
#include "library/ident.h"
#include "library/scourses.h"
#include "library/wwelcome.h"
#include "library/userrecord.h"
#include "library/wcourse.h"
#include "library/wside.h"
#include "playback/wmain.h"
#include "testutil.h"
#include "widgets/merror.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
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
    for (QObject *child : win->Side()->courses->content->children())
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

// Picks `entry` from the next pop-up menu, then presses `button` in the dialog it opens.
void answerMenu(const QString &entry, const QString &button)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions()) {
                auto *w = qobject_cast<QWidgetAction *>(a);
                if (w && qobject_cast<QLabel *>(w->defaultWidget())->text() == entry) {
                    a->trigger();
                    menu->close();
                }
            }
            return;
        }
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<WDialog *>(top); dialog && dialog->isVisible())
                for (QPushButton *b : dialog->findChildren<QPushButton *>())
                    if (b->text() == button) {
                        b->click();
                        poll->deleteLater();
                        return;
                    }
    });
    poll->start();
}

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
        QVERIFY(win->Side()->welcome->isVisible());
        QVERIFY(win->Side()->courses->isHidden());
        QVERIFY(win->Side()->welcome->import->isVisible());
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
            win->Side()->courses->Search(c.query);
            QCOMPARE(!list[0]->isHidden(), c.first);
            QCOMPARE(!list[1]->isHidden(), c.second);
            QCOMPARE(!list[2]->isHidden(), c.third);
        }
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
        answerMenu("Delete Course", "Delete Course");
        drop->Menu(QPoint(10, 10));
        QTRY_COMPARE(entries(win.get()).size(), 1);
        QCOMPARE(entries(win.get()).first()->name, QString("keep"));
        QSqlQuery q("SELECT count(*) FROM courses");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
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
        QCOMPARE(win->Side()->downloads->entries.size(), 3);
        WCourse *drop = entries(win.get()).first();
        QCOMPARE(drop->name, QString("drop"));
        answerMenu("Delete Course", "Delete Course");
        drop->Menu(QPoint(10, 10));
        QTRY_COMPARE(entries(win.get()).size(), 1);
        QSqlQuery q("SELECT group_concat(hex(mid)) FROM downloads");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("0B"));
        const QList<WDownload *> left = win->Side()->downloads->entries;
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->mid, QByteArray("\x0b"));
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
        QVERIFY(win->Main()->error->isVisible());
        QVERIFY2(win->Main()->error->message->text().contains(message), qPrintable(win->Main()->error->message->text()));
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
        QCOMPARE(UserRecord::Load(result.lid).value("exams").toArray(), QJsonArray({"e1e1e1e1e1e1e1e1e1e1e1e1"}));

        win = std::make_unique<Win>();
        QCOMPARE(entries(win.get()).size(), 1);
        QCOMPARE(entries(win.get()).first()->name, QString("test course"));
        QVERIFY(win->Side()->welcome->isHidden());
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
