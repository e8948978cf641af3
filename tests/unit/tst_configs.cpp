/*
 * Checks how Configs reads its members from the configs table and writes changes back to it. Qt
 * Test runs init before and cleanup after every test function and every data row, so each one gets
 * its own DataHome and its own Database::Prepare call. A test puts raw bytes in the table or calls
 * the Configs setters, then compares the members as text through members() or the table's bytes
 * through stored().
 */
#include "core/configs.h"
#include "core/database.h"
#include "testutil.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

using testutil::stored;

// A QVERIFY that fails in here returns from this helper only: the test is marked as failed, but
// the calling test carries on.
void store(const QString &key, const QByteArray &val) { QVERIFY(testutil::storeConfig(key, val)); }

// Every member as "key=value" text, so that one comparison shows what differs.
QStringList members(const Configs &c)
{
    // The order has to match Defaults, because the tests compare whole lists, and filter() keeps
    // this order too.
    return {QString("vgpu=%1").arg(c.vgpu), QString("vhwd=%1").arg(c.vhwd), QString("vlow=%1").arg(c.vlow),
            QString("ppause=%1").arg(c.ppause), QString("pcont=%1").arg(c.pcont),
            QString("pratea=%1").arg(c.pratea), QString("ltr=%1").arg(c.ltr), QString("prate=%1").arg(c.prate),
            QString("pgain=%1").arg(c.pgain), QString("vquality=%1").arg(c.vquality),
            QString("pcache=%1").arg(c.pcache), QString("psize=%1").arg(c.psize), QString("dlfrom=%1").arg(c.dlfrom),
            QString("dltill=%1").arg(c.dltill), QString("arate=%1").arg(c.arate), QString("amono=%1").arg(c.amono),
            QString("aamp=%1").arg(c.aamp), "adevice=" + c.adevice, "asample=" + c.asample, "plang=" + c.plang};
}

// The defaults that are not 0 make some loading rows meaningful: pcont starts at 1 and prate at 5,
// so a row that expects 0 shows that the stored value was read.
const QStringList Defaults = {"vgpu=0", "vhwd=0", "vlow=0", "ppause=0", "pcont=1", "pratea=0", "ltr=0",
                              "prate=5", "pgain=50", "vquality=1", "pcache=2", "psize=100", "dlfrom=-1", "dltill=0",
                              "arate=0", "amono=0", "aamp=0", "adevice=Default Output Device",
                              "asample=Auto", "plang="};

} // namespace

class TestConfigs : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;

private slots:
    void initTestCase() { QCoreApplication::setApplicationName("Lumora"); }
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
    }
    void cleanup()
    {
        // Undoes init in reverse: the database and its connection go first, and home is destroyed
        // last. Dropping the default connection lets the next init start without an old one
        // registered under that name.
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void emptyTableGivesDefaults()
    {
        Configs configs;
        configs.Load();
        QCOMPARE(members(configs), Defaults);
    }

    // One stored key per row. Numbers with a range are clamped, pcache to 1..100 and vquality to
    // 1..3, while a psize outside the accepted choices becomes 100. Text that is no number counts
    // as 0 before the range is applied, so pcache "lots" ends as 1, not as the default 2, and
    // prate "fast" as 0, not 5.
    void loading_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("val");
        QTest::addColumn<QString>("expected");  // the member as members() prints it
        QTest::newRow("pcache above range") << "pcache" << QByteArray("500") << "pcache=100";
        QTest::newRow("pcache zero") << "pcache" << QByteArray("0") << "pcache=1";
        QTest::newRow("pcache negative") << "pcache" << QByteArray("-4") << "pcache=1";
        QTest::newRow("pcache not a number") << "pcache" << QByteArray("lots") << "pcache=1";
        QTest::newRow("pcache in range") << "pcache" << QByteArray("37") << "pcache=37";
        QTest::newRow("vquality above range") << "vquality" << QByteArray("7") << "vquality=3";
        QTest::newRow("vquality zero") << "vquality" << QByteArray("0") << "vquality=1";
        QTest::newRow("psize a choice") << "psize" << QByteArray("150") << "psize=150";
        QTest::newRow("psize largest choice") << "psize" << QByteArray("200") << "psize=200";
        QTest::newRow("psize between choices") << "psize" << QByteArray("130") << "psize=100";
        QTest::newRow("psize above the choices") << "psize" << QByteArray("400") << "psize=100";
        QTest::newRow("psize not a number") << "psize" << QByteArray("big") << "psize=100";
        QTest::newRow("flag 2 is true") << "vgpu" << QByteArray("2") << "vgpu=1";
        QTest::newRow("flag -1 is true") << "ppause" << QByteArray("-1") << "ppause=1";
        QTest::newRow("flag 0 is false") << "pcont" << QByteArray("0") << "pcont=0";
        QTest::newRow("flag text is false") << "pcont" << QByteArray("yes") << "pcont=0";
        QTest::newRow("int text is 0") << "prate" << QByteArray("fast") << "prate=0";
        QTest::newRow("int taken as is") << "dlfrom" << QByteArray("23") << "dlfrom=23";
        QTest::newRow("int beyond slider taken as is") << "pgain" << QByteArray("250") << "pgain=250";
        QTest::newRow("text") << "adevice" << QByteArray("Speakers (USB)") << "adevice=Speakers (USB)";
        QTest::newRow("language") << "plang" << QByteArray("Farsi") << "plang=Farsi";
        // The expected pcache=2 is the default here: the stored 9 must not reach the member.
        QTest::newRow("keys are case-sensitive") << "PCACHE" << QByteArray("9") << "pcache=2";
        QTest::newRow("ver is not a member") << "ver" << QByteArray("1") << "pcache=2";
    }
    void loading()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, val);
        QFETCH(QString, expected);
        store(key, val);
        Configs configs;
        configs.Load();
        const QStringList got = members(configs);
        // The equals sign stays in the name so that "prate=" does not also match "pratea=0".
        const QString name = expected.section('=', 0, 0) + '=';
        QCOMPARE(got.filter(QRegularExpression('^' + QRegularExpression::escape(name))), QStringList({expected}));
        // Every other member keeps its default.
        QStringList others = got, defaults = Defaults;
        others.removeAll(expected);
        // The default has to be removed by name, since its value usually differs from the expected
        // one: for pcache=37 the entry to drop is pcache=2.
        defaults.erase(std::remove_if(defaults.begin(), defaults.end(), [&](const QString &d) { return d.startsWith(name); }), defaults.end());
        QCOMPARE(others, defaults);
    }

    void updatesWriteThrough()
    {
        Configs configs;
        QVERIFY(configs.Update("amono", 1));
        QVERIFY(configs.Update("asample", QString("Int16")));
        // The length is passed explicitly, so the array does not depend on a terminating zero.
        QVERIFY(configs.Update("raw", QByteArray("\x01\x02", 2)));
        QCOMPARE(stored("amono"), QByteArray("1"));
        QCOMPARE(stored("asample"), QByteArray("Int16"));
        QCOMPARE(stored("raw"), QByteArray("\x01\x02", 2));
        QCOMPARE(configs.amono, 0);  // Update alone leaves the member alone

        configs.Lang("Kurdi");
        configs.Quality(3);
        configs.DlTill(24);
        // The result follows the order in members(), not the order of the three calls above.
        QCOMPARE(members(configs).filter(QRegularExpression("^(plang|vquality|dltill)=")),
                 QStringList({"vquality=3", "dltill=24", "plang=Kurdi"}));
        QCOMPARE(stored("plang"), QByteArray("Kurdi"));
        QCOMPARE(stored("vquality"), QByteArray("3"));
        QCOMPARE(stored("dltill"), QByteArray("24"));

        // A second store reads back what the first wrote.
        Configs again;
        again.Load();
        QCOMPARE(again.plang, QString("Kurdi"));
        QCOMPARE(again.vquality, 3);
        // The first object still has amono 0, as Update wrote only the table; a fresh Load picks
        // up the 1.
        QCOMPARE(again.amono, 1);
    }

    // With the table gone, a setter still changes the member, here from the default 1 to 2, while
    // Update reports the failed write by returning false.
    void failingWriteKeepsMember()
    {
        Configs configs;
        QVERIFY(QSqlQuery().exec("DROP TABLE configs"));
        configs.Quality(2);
        QCOMPARE(configs.vquality, 2);
        QVERIFY(!configs.Update("pgain", 10));
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConfigs)
#include "tst_configs.moc"
