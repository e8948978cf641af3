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
#include <memory>

namespace {

using Failures = QList<QPair<int, int>>;  // (kind, code) reports, in order

const QByteArray Lid("\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xa1", 12);
const QByteArray Cid("\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0\xc0", 12);
constexpr int FileSize = 1000;

QByteArray mediaId(int n) { return QByteArray(11, '\x01') + char(n); }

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
        QSqlQuery q;
        q.prepare("INSERT INTO courses (lid, cid, path) VALUES (?, ?, ?)");
        q.addBindValue(Lid);
        q.addBindValue(Cid);
        q.addBindValue(folder);
        QVERIFY(q.exec());
        for (int i = 1; i <= count; ++i) {
            q.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, ?)");
            q.addBindValue(Lid);
            q.addBindValue(Cid);
            q.addBindValue(mediaId(i));
            q.addBindValue(FileSize);
            q.addBindValue(QString("Lesson %1").arg(i));
            QVERIFY(q.exec());
        }
        page = std::make_unique<SDownloads>(nullptr);
        page->resize(450, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(page->entries.size(), count);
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
        page->Pause(false, QByteArray());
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
