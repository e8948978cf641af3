#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/ident.h"
#include "downloads/downloadqueue.h"
#include "downloads/sdownloads.h"
#include "downloads/wdownload.h"
#include "testutil.h"
#include "widgets/bbutton.h"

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
#include <algorithm>
#include <memory>
#include <optional>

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

std::optional<int> enqueue(const QByteArray &cid, int n)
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

// The download list over its queue: what the rows show of the worker's reports (the error
// mark and its tool tip, the spinner, waiting for the course), Reset Errors, and the queue's
// hand-out rules seen through the page (the claimed file, held files, a course gone).
class TestDownloads : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    std::unique_ptr<DownloadQueue> queue;
    std::unique_ptr<SDownloads> page;
    QTranslator english;
    QString folder;

    // Queues `count` files of the course, builds the page over them and shows it.
    void build(int count)
    {
        QVERIFY(addCourse(Cid, folder));
        for (int i = 1; i <= count; ++i)
            QVERIFY(enqueue(Cid, i));
        show(count);
    }

    // Builds the queue over the table and the page over the queue, and shows it.
    void show(int count)
    {
        queue = std::make_unique<DownloadQueue>();
        page = std::make_unique<SDownloads>(queue.get(), nullptr);
        page->resize(450, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(queue->Entries().size(), count);
        for (const DownloadQueue::Entry &e : queue->Entries())
            QVERIFY(page->Row(e.id));
    }

    // The entries' ids in queue order.
    QList<int> ids() const
    {
        QList<int> out;
        for (const DownloadQueue::Entry &e : queue->Entries())
            out << e.id;
        return out;
    }

    const DownloadQueue::Entry &entry(int index) const { return queue->Entries().at(index); }
    WDownload *row(int index) const { return page->Row(entry(index).id); }
    QAbstractButton *button(const char *name) const { return page->findChild<QAbstractButton *>(name); }

    QString path(int n) const { return QDir(folder).filePath(Ident::MediaFileName(mediaId(n), Ident::Variant::Full)); }

    // Leaves file n with `bytes` bytes on disk; FileSize makes it complete, so that the worker
    // comes back with it finished without asking the network.
    void present(int n, int bytes = FileSize)
    {
        QFile f(path(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(bytes, 'x')), qint64(bytes));
    }

    // Opens the window over the whole day: the first pending entry, `n`, goes to the worker,
    // which is then stuck in its wait before a retry: its request went nowhere (the proxy
    // refuses), and the file stays open, as in a running transfer.
    void fetching(int n)
    {
        queue->Set(0, 24);
        QVERIFY(queue->InWindow());
        const DownloadQueue::Entry *current = queue->Find(queue->Current());
        QVERIFY(current);
        QCOMPARE(current->mid, mediaId(n));
        QVERIFY(queue->Busy());
        QTest::qWait(500);
        QVERIFY(queue->Busy());
        QVERIFY(page->Row(current->id)->Spinning());
    }

    // The worker's failure report about the entry it was handed last, as it arrives.
    void fail(int kind, int code) { queue->Report(queue->Ticket(), 0.25, kind, code); }

    // Files 1..count are folders, which the worker cannot open: the window opens and each
    // entry fails in turn ("File Open"); then the files are made complete.
    void failToOpen(int count)
    {
        for (int i = 1; i <= count; ++i)
            QVERIFY(QDir().mkpath(path(i)));
        queue->Set(0, 24);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(queue->Entries().begin(), queue->Entries().end(),
                                             [](const DownloadQueue::Entry &e) { return e.state == 2; }),
                                 10000);
        QVERIFY(!queue->Busy());
        for (int i = 1; i <= count; ++i) {
            QVERIFY(QDir(path(i)).removeRecursively());
            present(i);
        }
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
        queue.reset();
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
        if (trigger == "reset") {
            failToOpen(2);
        } else {
            present(1);
            present(2);
        }
        const int played = entry(0).id;
        queue->Pause(true);
        queue->Claim(mediaId(1));
        QVERIFY(queue->Paused());
        if (trigger == "button") {
            queue->Set(0, 24);
            QVERIFY(queue->Paused());
            QTest::mouseClick(button("downloadsPause"), Qt::LeftButton);
            QVERIFY(!queue->Paused());
        } else if (trigger == "window") {
            queue->Pause(false);  // outside the window: nothing starts yet
            QVERIFY(!queue->Busy());
            queue->Set(0, 24);
            QVERIFY(queue->InWindow());
        } else if (trigger == "reset") {
            QTest::mouseClick(button("downloadsPause"), Qt::LeftButton);
            QVERIFY(!queue->Paused());
            QVERIFY(!queue->Busy());  // every entry failed
            QVERIFY(button("downloadsReset")->isVisible());
            QTest::mouseClick(button("downloadsReset"), Qt::LeftButton);
            QCOMPARE(queue->Find(played)->state, 0);
        } else {
            queue->Set(0, 24);
            QTest::mouseClick(button("downloadsPause"), Qt::LeftButton);
            present(3);
            QVERIFY(queue->Add(Lid, Cid, mediaId(3), 0, FileSize, "Lesson 3"));
        }
        // Every other entry comes back complete and leaves; the played one stays untouched.
        QTRY_COMPARE_WITH_TIMEOUT(ids(), QList<int>{played}, 10000);
        QTest::qWait(300);
        QVERIFY(!queue->Busy());
        QCOMPARE(ids(), QList<int>{played});
        QCOMPARE(rows(), 1);
        QVERIFY(!page->Row(played)->Spinning());

        queue->Release();
        QTRY_VERIFY_WITH_TIMEOUT(queue->Entries().isEmpty(), 10000);
        QCOMPARE(rows(), 0);
        QVERIFY(!page->Row(played));
        QVERIFY(page->findChild<QLabel *>("downloadsEmpty")->isVisible());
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
            queue->Claim(mediaId(1));
        else if (how == "file")
            queue->Hold(Lid, Cid, mediaId(1));
        else
            queue->Hold(Lid, Cid);
        QVERIFY(!queue->Busy());
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        if (!claim)
            QVERIFY(QFile::remove(path(1)));
        // The worker's report of the stop: the entry is interrupted, not finished.
        QTRY_COMPARE(entry(0).state, -1);
        QCOMPARE(queue->Entries().size(), 1);
        QCOMPARE(rows(), 1);
        QVERIFY(!row(0)->Spinning());
        if (claim) {
            QTest::qWait(300);
            QVERIFY(!queue->Busy());
            QCOMPARE(QFileInfo(path(1)).size(), qint64(10));
        } else {
            // Waiting for the course, not handed out again.
            QTest::qWait(300);
            QVERIFY(!queue->Busy());
            QVERIFY(!QFileInfo::exists(path(1)));
            QVERIFY(entry(0).waiting);
            // Opened again: handed out at once, to a fresh file.
            queue->CourseOpened(Lid, Cid);
            QTRY_VERIFY(queue->Busy());
            QTRY_VERIFY(QFileInfo::exists(path(1)));
            QCOMPARE(QFileInfo(path(1)).size(), qint64(0));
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
        QVERIFY(enqueue(Cid, 1));
        QVERIFY(enqueue(Cid, 2));
        const QString other = home->path() + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(addCourse(OtherCid, other));
        QVERIFY(enqueue(OtherCid, 3));
        {
            QFile f(QDir(other).filePath(Ident::MediaFileName(mediaId(3), Ident::Variant::Full)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(FileSize, 'y')), qint64(FileSize));
        }
        present(1, 10);
        present(2);
        if (how == "start")
            QVERIFY(QDir(folder).removeRecursively());
        show(3);
        if (how == "start") {
            queue->Set(0, 24);
        } else {
            fetching(1);
            // What the menus do: the queue lets go and holds, then the files go.
            if (how == "file") {
                queue->Hold(Lid, Cid, mediaId(1));
                QVERIFY(QFile::remove(path(1)));
            } else {
                queue->Hold(Lid, Cid);
                QVERIFY(!queue->Busy());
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
        QTRY_COMPARE_WITH_TIMEOUT(queue->Entries().size(), waiting.size(), 10000);
        QTest::qWait(500);
        QVERIFY(!queue->Busy());
        QCOMPARE(queue->Entries().size(), waiting.size());
        for (int i = 0; i < waiting.size(); ++i) {
            const DownloadQueue::Entry &e = entry(i);
            QCOMPARE(e.mid, mediaId(waiting[i]));
            QVERIFY(e.waiting);
            QVERIFY2(e.state <= 0, qPrintable(QString::number(e.state)));
            QVERIFY(!row(i)->ErrorShown());
            QCOMPARE(row(i)->Status(), QString("Waiting for the course to be opened"));
            QVERIFY(!row(i)->Spinning());
            QVERIFY(!QFileInfo::exists(path(waiting[i])));
        }
        QVERIFY(!button("downloadsReset")->isVisible());
        QCOMPARE(QDir(folder).exists(), how == "file" || how == "files");
        QCOMPARE(rows(), waiting.size());

        // Another course opened goes on with nothing of this one.
        queue->CourseOpened(Lid, OtherCid);
        QTest::qWait(300);
        QVERIFY(!queue->Busy());
        QVERIFY(entry(0).waiting);

        QVERIFY(QDir().mkpath(folder + "/data"));  // as opening the course does
        queue->CourseOpened(Lid, Cid);
        QCOMPARE(queue->Current(), entry(0).id);
        QVERIFY(!entry(0).waiting);
        QVERIFY(row(0)->Status() != "Waiting for the course to be opened");
        QVERIFY(row(0)->Spinning());
        QTRY_VERIFY(QFileInfo::exists(path(waiting.first())));
        QVERIFY(queue->Busy());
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
        QVERIFY(enqueue(OtherCid, 1));
        QVERIFY(addCourse(Cid, folder));
        QVERIFY(enqueue(Cid, 2));
        present(2);
        show(2);
        const int orphan = entry(0).id;
        const int good = entry(1).id;
        queue->Set(0, 24);
        // Entry 2 is handed out next, comes back complete and leaves.
        QTRY_VERIFY_WITH_TIMEOUT(!queue->Find(good), 10000);
        QTest::qWait(300);
        const QStringList left = QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QStringList inside = QDir(cwd.path() + "/course").entryList(QDir::Files);
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(left, QStringList{"course"});
        QCOMPARE(inside, QStringList());
        if (dropped) {
            QVERIFY(queue->Entries().isEmpty());
            QVERIFY(!page->Row(orphan));
            QCOMPARE(rows(), 0);
        } else {
            QCOMPARE(ids(), QList<int>{orphan});
            QCOMPARE(entry(0).state, 2);
            QVERIFY(page->Row(orphan)->ErrorShown());
            QVERIFY(button("downloadsReset")->isVisible());
            QCOMPARE(rows(), 1);
        }
    }

    // Deleting a course takes its entries out of the list and the table, stops the worker on
    // the one it was fetching and goes on with another course's entry.
    void courseDeletedDropsItsEntries()
    {
        QVERIFY(addCourse(Cid, folder));
        QVERIFY(enqueue(Cid, 1));
        QVERIFY(enqueue(Cid, 2));
        const QString other = home->path() + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(addCourse(OtherCid, other));
        QVERIFY(enqueue(OtherCid, 3));
        show(3);
        {
            QFile f(QDir(other).filePath(Ident::MediaFileName(mediaId(3), Ident::Variant::Full)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(FileSize, 'y')), qint64(FileSize));
        }
        present(1, 10);
        fetching(1);
        const QList<int> dropped = ids().mid(0, 2);
        QSqlQuery gone;
        QVERIFY(gone.exec("DELETE FROM courses WHERE cid = x'c0c0c0c0c0c0c0c0c0c0c0c0'"));
        queue->CourseDeleted(Lid, Cid);
        QCOMPARE(queue->Entries().size(), 1);
        QCOMPARE(entry(0).mid, mediaId(3));
        for (int id : dropped)
            QVERIFY(!page->Row(id));
        QCOMPARE(rows(), 1);
        // The worker lets go of entry 1 and takes entry 3, which comes back complete.
        QTRY_VERIFY_WITH_TIMEOUT(queue->Entries().isEmpty(), 10000);
        QCOMPARE(rows(), 0);
        QCOMPARE(QFileInfo(path(1)).size(), qint64(10));
    }

    // The error mark of the entry being fetched after the worker's failure reports: shown with
    // the tool tip of the failure (an HTTP status keeps the one it had), hidden by Reset Errors.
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
        present(1, 10);
        fetching(1);
        WDownload *failing = row(0);
        WDownload *other = row(1);
        QAbstractButton *reset = button("downloadsReset");
        QVERIFY(!reset->isVisible());
        for (int i = 0; i < failures.size(); ++i) {
            // Reset Errors between failures, as a user would: the mark comes back with the next one.
            if (i > 0) {
                QTest::mouseClick(reset, Qt::LeftButton);
                QVERIFY(!failing->ErrorShown());
                QVERIFY(!reset->isVisible());
            }
            fail(failures[i].first, failures[i].second);
        }
        QVERIFY(failing->ErrorShown());
        QCOMPARE(failing->ErrorTip(), tip);
        QVERIFY(!failing->Spinning());
        QCOMPARE(entry(0).state, failures.last().first);
        QCOMPARE(failing->Status(), QString("25%"));
        QVERIFY(reset->isVisible());
        QVERIFY(!other->ErrorShown());
        QCOMPARE(other->ErrorTip(), QString());
        QCOMPARE(entry(1).state, 0);
    }

    // Failed entries are skipped until Reset Errors; its button makes them pending, and the
    // queue hands them to the worker again in order (their files are complete on disk by then,
    // so each comes back finished and leaves the list).
    void resetErrors()
    {
        build(3);
        failToOpen(3);
        QTest::qWait(300);
        QVERIFY(!queue->Busy());
        QCOMPARE(queue->Entries().size(), 3);
        QCOMPARE(rows(), 3);
        const QList<int> failed = ids();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(row(i)->ErrorShown());
            QCOMPARE(row(i)->ErrorTip(), QString("Error 5 occurred while opening the file."));
            QVERIFY(!row(i)->Spinning());
        }

        QAbstractButton *reset = button("downloadsReset");
        QVERIFY(reset->isVisible());
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(!reset->isVisible());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(entry(i).state, 0);
            QVERIFY(!row(i)->ErrorShown());
        }
        QCOMPARE(queue->Current(), failed[0]);
        QVERIFY(page->Row(failed[0])->Spinning());
        QTRY_VERIFY_WITH_TIMEOUT(queue->Entries().isEmpty(), 10000);
        QCOMPARE(rows(), 0);
        QVERIFY(page->findChild<QLabel *>("downloadsEmpty")->isVisible());
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
