#include "app/configs.h"
#include "app/database.h"
#include "app/globals.h"
#include "downloads/sdownloader.h"
#include "downloads/sdownloads.h"
#include "downloads/wdownload.h"
#include "library/ident.h"
#include "testutil.h"
#include "widgets/bbutton.h"
#include "widgets/wload.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkProxyFactory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <optional>
#include <memory>

namespace {

using Failures = QList<QPair<int, int>>;  // (kind, code) reports, in order

const QByteArray Lid("\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1", 12);
const QByteArray Cid("\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0", 12);
const QByteArray OtherCid("\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1", 12);
constexpr int FileSize = 1000;

QByteArray mediaId(int n) { return QByteArray(11, '\x01') + char(n); }

bool addCourse(const QByteArray &cid, const QString &path)
{
    QSqlQuery q;
    q.prepare("INSERT INTO courses (lid, cid, path) VALUES (?, ?, ?)");
    q.addBindValue(Lid);
    q.addBindValue(cid);
    q.addBindValue(path);
    return q.exec();
}

std::optional<int> queue(const QByteArray &cid, int n)
{
    QSqlQuery q;
    q.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, ?)");
    q.addBindValue(Lid);
    q.addBindValue(cid);
    q.addBindValue(mediaId(n));
    q.addBindValue(FileSize);
    q.addBindValue(QString("Lesson %1").arg(n));
    if (!q.exec())
        return std::nullopt;
    return q.lastInsertId().toInt();
}

int rows()
{
    QSqlQuery q("SELECT count(*) FROM downloads");
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

Q_DECLARE_METATYPE(Failures)

// The download list's entries: the error mark and its tool tip after the worker's failure
// reports, and Reset Errors handing failed entries out again.
class TestDownloads : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<SDownloads> page;
    QTranslator english;
    QString folder;

    // Queues `count` files of the course, builds the page over them and shows it.
    void build(int count)
    {
        QVERIFY(addCourse(Cid, folder));
        for (int i = 1; i <= count; ++i)
            QVERIFY(queue(Cid, i));
        show(count);
    }

    // Builds the page over the queue in the table and shows it.
    void show(int count)
    {
        page = std::make_unique<SDownloads>(nullptr);
        page->resize(450, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->entries.size(), count);
    }

    // Leaves file n with `bytes` bytes on disk; FileSize makes it complete, so that the worker
    // comes back with it finished without asking the network.
    void present(int n, int bytes = FileSize)
    {
        QFile f(QDir(folder).filePath(Ident::MediaFileName(mediaId(n), Ident::Variant::Full)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(bytes, 'x')), qint64(bytes));
    }

    // Hands entry `n` (the first pending one) to the worker and waits until the worker is
    // stuck in its wait before a retry: its request went nowhere (the proxy refuses), and the
    // file stays open, as in a running transfer.
    void fetching(int n)
    {
        page->inWindow = true;
        page->Pause(false);
        QVERIFY(page->current);
        QCOMPARE(page->current->mid, mediaId(n));
        QVERIFY(page->worker->busy);
        QTest::qWait(500);
        QVERIFY(page->worker->busy);
    }

    // The worker's failure report about `entry`, as it arrives on the interface thread.
    void fail(WDownload *entry, int kind, int code)
    {
        page->current = entry;
        page->Update(0.25, kind, code);
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        // The worker never needs the network here; should it ask, nothing leaves the machine.
        qputenv("http_proxy", "http://127.0.0.1:9");
        qputenv("https_proxy", "http://127.0.0.1:9");
        qputenv("no_proxy", "");
        QNetworkProxyFactory::setUseSystemConfiguration(true);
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
        folder = home->path() + "/course";
        QVERIFY(QDir().mkpath(folder));
    }

    void cleanup()
    {
        page.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // The file the player has open is never handed to the worker, whatever starts the queue
    // meanwhile; once the player lets go, it is handed out again.
    void claimedFileStaysWithThePlayer_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("pause button") << "button";
        QTest::newRow("window opens") << "window";
        QTest::newRow("reset errors") << "reset";
        QTest::newRow("entry added") << "added";
    }

    void claimedFileStaysWithThePlayer()
    {
        QFETCH(QString, trigger);
        build(2);
        present(1);
        present(2);
        WDownload *played = page->entries[0];
        page->Pause(true);
        page->Claim(mediaId(1));
        if (trigger == "button") {
            page->inWindow = true;
            QTest::mouseClick(page->pauseButton, Qt::LeftButton);
            QVERIFY(!page->paused);
        } else if (trigger == "window") {
            page->paused = false;
            page->Set(0, 24);
            QVERIFY(page->inWindow);
        } else if (trigger == "reset") {
            fail(played, 404, 0);
            fail(page->entries[1], 503, 0);
            page->current = nullptr;
            page->inWindow = true;
            page->paused = false;
            QTest::mouseClick(page->resetButton, Qt::LeftButton);
            QCOMPARE(played->state, 0);
        } else {
            page->inWindow = true;
            page->paused = false;
            present(3);
            const std::optional<int> id = queue(Cid, 3);
            QVERIFY(id);
            page->Added(*id);
        }
        // Every other entry comes back complete and leaves; the played one stays untouched.
        QTRY_COMPARE_WITH_TIMEOUT(page->entries, QList<WDownload *>{played}, 10000);
        QTest::qWait(300);
        QVERIFY(!page->worker->busy);
        QCOMPARE(page->entries, QList<WDownload *>{played});
        QCOMPARE(rows(), 1);
        QVERIFY(!played->spinner || !played->spinner->isVisible());

        page->Release();
        QTRY_VERIFY_WITH_TIMEOUT(page->entries.isEmpty(), 10000);
        QCOMPARE(rows(), 0);
    }

    // Before the file of a running transfer is taken by the player or deleted (alone or with
    // its course's files), the worker lets go of it: the call returns only once it has,
    // nothing is written afterwards, and the entry stays queued (not removed as if complete).
    // A deleted file is made again only once the course is opened again.
    void workerLetsGoOfItsFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the player claims it") << "claim";
        QTest::newRow("the file is deleted") << "file";
        QTest::newRow("the course's files are deleted") << "course";
    }

    void workerLetsGoOfItsFile()
    {
        QFETCH(QString, how);
        const bool claim = how == "claim";
        build(1);
        present(1, 10);
        fetching(1);
        QElapsedTimer clock;
        clock.start();
        if (claim)
            page->Claim(mediaId(1));
        else if (how == "file")
            page->Hold(Lid, Cid, mediaId(1));
        else
            page->Hold(Lid, Cid);
        QVERIFY(!page->worker->busy);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        const QString path = QDir(folder).filePath(Ident::MediaFileName(mediaId(1), Ident::Variant::Full));
        if (!claim)
            QVERIFY(QFile::remove(path));
        // The worker's report of the stop: the entry is interrupted, not finished.
        QTRY_COMPARE(page->entries.first()->state, -1);
        QCOMPARE(page->entries.size(), 1);
        QCOMPARE(rows(), 1);
        if (claim) {
            QTest::qWait(300);
            QVERIFY(!page->worker->busy);
            QCOMPARE(QFileInfo(path).size(), qint64(10));
        } else {
            // Waiting for the course, not handed out again.
            QTest::qWait(300);
            QVERIFY(!page->worker->busy);
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(page->entries.first()->waiting);
            // Opened again: handed out at once, to a fresh file.
            page->CourseOpened(Lid, Cid);
            QTRY_VERIFY(page->worker->busy);
            QTRY_VERIFY(QFileInfo::exists(path));
            QCOMPARE(QFileInfo(path).size(), qint64(0));
        }
    }

    // After "Delete File" or "Delete Files" (or with the course folder gone when the list is
    // built), the course's queued files wait until the course is opened again: no file is
    // made again meanwhile, no entry fails with "File Open", each says that it waits, and
    // another course's file goes on. Opening the course (which makes its folder again) hands
    // them out again.
    void deletedFilesWaitForTheCourse_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("waiting");  // media numbers of the course's waiting entries
        QTest::newRow("Delete File") << "file" << QList<int>{1};
        QTest::newRow("Delete Files, the folder kept") << "files" << QList<int>{1, 2};
        QTest::newRow("Delete Files, the folder gone") << "folder" << QList<int>{1, 2};
        QTest::newRow("the folder gone at start-up") << "start" << QList<int>{1, 2};
    }
    void deletedFilesWaitForTheCourse()
    {
        QFETCH(QString, how);
        QFETCH(QList<int>, waiting);
        QVERIFY(addCourse(Cid, folder));
        QVERIFY(queue(Cid, 1));
        QVERIFY(queue(Cid, 2));
        const QString other = home->path() + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(addCourse(OtherCid, other));
        QVERIFY(queue(OtherCid, 3));
        {
            QFile f(QDir(other).filePath(Ident::MediaFileName(mediaId(3), Ident::Variant::Full)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(FileSize, 'y')), qint64(FileSize));
        }
        present(1, 10);
        present(2);
        const auto path = [this](int n) {
            return QDir(folder).filePath(Ident::MediaFileName(mediaId(n), Ident::Variant::Full));
        };
        if (how == "start")
            QVERIFY(QDir(folder).removeRecursively());
        show(3);
        if (how == "start") {
            page->inWindow = true;
            page->Pause(false);
        } else {
            fetching(1);
            // What the menus do: the list lets go and holds, then the files go.
            if (how == "file") {
                page->Hold(Lid, Cid, mediaId(1));
                QVERIFY(QFile::remove(path(1)));
            } else {
                page->Hold(Lid, Cid);
                QVERIFY(!page->worker->busy);
                if (how == "folder") {
                    QVERIFY(QDir(folder).removeRecursively());
                } else {
                    QVERIFY(QFile::remove(path(1)));
                    QVERIFY(QFile::remove(path(2)));
                    QFile notes(QDir(folder).filePath("notes.txt"));  // the user's: the folder stays
                    QVERIFY(notes.open(QIODevice::WriteOnly));
                }
            }
        }
        // The files that need nothing more come back complete and leave.
        QTRY_COMPARE_WITH_TIMEOUT(page->entries.size(), waiting.size(), 10000);
        QTest::qWait(500);
        QVERIFY(!page->worker->busy);
        QCOMPARE(page->entries.size(), waiting.size());
        for (int i = 0; i < waiting.size(); ++i) {
            WDownload *e = page->entries[i];
            QCOMPARE(e->mid, mediaId(waiting[i]));
            QVERIFY(e->waiting);
            QVERIFY2(e->state <= 0, qPrintable(QString::number(e->state)));
            QVERIFY(!e->error || !e->error->isVisible());
            QCOMPARE(e->status->text(), QString("Waiting for the course to be opened"));
            QVERIFY(!e->spinner || !e->spinner->isVisible());
            QVERIFY(!QFileInfo::exists(path(waiting[i])));
        }
        QVERIFY(!page->resetButton->isVisible());
        QCOMPARE(QDir(folder).exists(), how == "file" || how == "files");
        QCOMPARE(rows(), waiting.size());

        // Another course opened goes on with nothing of this one.
        page->CourseOpened(Lid, OtherCid);
        QTest::qWait(300);
        QVERIFY(!page->worker->busy);
        QVERIFY(page->entries.first()->waiting);

        QVERIFY(QDir().mkpath(folder + "/data"));  // as opening the course does
        page->CourseOpened(Lid, Cid);
        QCOMPARE(page->current, page->entries.first());
        QVERIFY(!page->current->waiting);
        QVERIFY(page->current->status->text() != "Waiting for the course to be opened");
        QTRY_VERIFY(QFileInfo::exists(path(waiting.first())));
        QVERIFY(page->worker->busy);
    }

    // A queued file whose course left the library is dropped from the list and the table, and
    // one whose course has no usable folder is marked as an open failure; neither ever lands
    // in the working directory. The queue goes on with the next entry.
    void entryWithoutCourseFolder_data()
    {
        QTest::addColumn<QString>("path");  // of the first course; "-" for no course row
        QTest::addColumn<bool>("dropped");
        QTest::newRow("course row gone") << "-" << true;
        QTest::newRow("empty folder") << "" << false;
        QTest::newRow("relative folder") << "course" << false;
    }

    void entryWithoutCourseFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, dropped);
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        QVERIFY(QDir(cwd.path()).mkdir("course"));
        if (path != "-")
            QVERIFY(addCourse(OtherCid, path));
        QVERIFY(queue(OtherCid, 1));
        QVERIFY(addCourse(Cid, folder));
        QVERIFY(queue(Cid, 2));
        present(2);
        show(2);
        WDownload *orphan = page->entries[0];
        WDownload *good = page->entries[1];
        page->inWindow = true;
        page->Pause(false);
        // Entry 2 is handed out next, comes back complete and leaves.
        QTRY_VERIFY_WITH_TIMEOUT(!page->entries.contains(good), 10000);
        QTest::qWait(300);
        const QStringList left = QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QStringList inside = QDir(cwd.path() + "/course").entryList(QDir::Files);
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(left, QStringList{"course"});
        QCOMPARE(inside, QStringList());
        if (dropped) {
            QVERIFY(page->entries.isEmpty());
            QCOMPARE(rows(), 0);
        } else {
            QCOMPARE(page->entries, QList<WDownload *>{orphan});
            QCOMPARE(orphan->state, 2);
            QVERIFY(orphan->error && orphan->error->isVisible());
            QVERIFY(page->resetButton->isVisible());
            QCOMPARE(rows(), 1);
        }
    }

    // Deleting a course takes its entries out of the list and the table, stops the worker on
    // the one it was fetching and goes on with another course's entry.
    void courseDeletedDropsItsEntries()
    {
        QVERIFY(addCourse(Cid, folder));
        QVERIFY(queue(Cid, 1));
        QVERIFY(queue(Cid, 2));
        const QString other = home->path() + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(addCourse(OtherCid, other));
        QVERIFY(queue(OtherCid, 3));
        show(3);
        {
            QFile f(QDir(other).filePath(Ident::MediaFileName(mediaId(3), Ident::Variant::Full)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(FileSize, 'y')), qint64(FileSize));
        }
        present(1, 10);
        fetching(1);
        QSqlQuery gone;
        QVERIFY(gone.exec("DELETE FROM courses WHERE cid = x'c0c0c0c0c0c0c0c0c0c0c0c0'"));
        page->CourseDeleted(Lid, Cid);
        QCOMPARE(page->entries.size(), 1);
        QCOMPARE(page->entries.first()->mid, mediaId(3));
        QCOMPARE(rows(), 1);
        // The worker lets go of entry 1 and takes entry 3, which comes back complete.
        QTRY_VERIFY_WITH_TIMEOUT(page->entries.isEmpty(), 10000);
        QCOMPARE(rows(), 0);
        QCOMPARE(QFileInfo(QDir(folder).filePath(Ident::MediaFileName(mediaId(1), Ident::Variant::Full))).size(),
                 qint64(10));
    }

    void errorMark_data()
    {
        QTest::addColumn<Failures>("failures");
        QTest::addColumn<QString>("tip");

        const QString space = "There was not enough disk space to save the file.";
        QTest::newRow("404 alone: no tool tip") << Failures{{404, 0}} << QString();
        QTest::newRow("1 disk space") << Failures{{1, 0}} << space;
        QTest::newRow("2 open, file error 5") << Failures{{2, 5}} << "Error 5 occurred while opening the file.";
        QTest::newRow("3 write, file error 4") << Failures{{3, 4}} << "Error 4 occurred while writing the file.";
        QTest::newRow("404 after disk space keeps it") << Failures{{1, 0}, {404, 0}} << space;
        QTest::newRow("503 after open keeps it") << Failures{{2, 5}, {503, 0}} << "Error 5 occurred while opening the file.";
        QTest::newRow("write after open replaces it") << Failures{{2, 5}, {3, 2}} << "Error 2 occurred while writing the file.";
        QTest::newRow("disk space after 404") << Failures{{404, 0}, {1, 0}} << space;
        const QString mismatch = "The file on the server does not match this course.";
        QTest::newRow("4 the network's file differs") << Failures{{4, 0}} << mismatch;
        QTest::newRow("404 after a differing file keeps it") << Failures{{4, 0}, {404, 0}} << mismatch;
    }

    void errorMark()
    {
        QFETCH(Failures, failures);
        QFETCH(QString, tip);
        build(2);
        WDownload *entry = page->entries[1];
        WDownload *other = page->entries[0];
        QVERIFY(!page->resetButton->isVisible());
        for (const auto &f : failures) {
            // Reset Errors between failures, as a user would: the mark comes back with the next one.
            if (entry->error) {
                QTest::mouseClick(page->resetButton, Qt::LeftButton);
                QVERIFY(!entry->error->isVisible());
            }
            fail(entry, f.first, f.second);
        }
        QVERIFY(entry->error);
        QVERIFY(entry->error->isVisible());
        QCOMPARE(entry->error->toolTip(), tip);
        QCOMPARE(entry->state, failures.last().first);
        QCOMPARE(entry->status->text(), QString("25%"));
        QVERIFY(page->resetButton->isVisible());
        QVERIFY(!other->error);
        QCOMPARE(other->state, 0);
    }

    // Failed entries are skipped until Reset Errors; its button makes them pending, and the
    // list hands them to the worker again in order (their files are complete on disk, so
    // each comes back finished and leaves the list).
    void resetErrors()
    {
        build(3);
        for (int i = 1; i <= 3; ++i) {
            QFile f(QDir(folder).filePath(Ident::MediaFileName(mediaId(i), Ident::Variant::Full)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(FileSize, 'x')), qint64(FileSize));
        }
        const QList<WDownload *> entries = page->entries;
        fail(entries[0], 404, 0);
        fail(entries[1], 3, 28);
        fail(entries[2], 1, 0);
        page->current = nullptr;

        page->inWindow = true;
        page->Pause(false);
        QTest::qWait(300);
        QVERIFY(!page->worker->busy);
        QCOMPARE(page->entries.size(), 3);
        QCOMPARE(rows(), 3);
        for (WDownload *e : entries)
            QVERIFY(e->state > 0 && e->error->isVisible());

        QVERIFY(page->resetButton->isVisible());
        QTest::mouseClick(page->resetButton, Qt::LeftButton);
        QVERIFY(!page->resetButton->isVisible());
        for (WDownload *e : entries) {
            QCOMPARE(e->state, 0);
            QVERIFY(!e->error->isVisible());
        }
        QCOMPARE(page->current, entries[0]);
        QVERIFY(entries[0]->spinner && entries[0]->spinner->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(page->entries.isEmpty(), 10000);
        QCOMPARE(rows(), 0);
        QVERIFY(page->emptyLabel->isVisible());
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
