/*
 * Checks how an interface size in percent is validated, combined with the desktop's own scale
 * factor, and read from a stored database. Each test runs once per row of the table its _data
 * function fills. The stored test builds a real file in a temporary directory, has it read by
 * path, then compares the file and the directory with their state before the read.
 */
#include "core/interfacesize.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a database file at `path` with the statements given, through a connection of its own.
bool makeDatabase(const QString &path, const QStringList &statements)
{
    // Once opening or a statement fails, && skips the remaining statements and the function
    // returns false, so a half-built fixture cannot pass for a complete one.
    bool ok = true;
    {
        // The inner block destroys db and query before removeDatabase runs; Qt requires that no
        // object still uses a connection when it is removed. The removal also frees the name
        // "fixture" for the next row.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok;
}

} // namespace

class TestInterfaceSize : public QObject
{
    Q_OBJECT

private slots:
    void valid_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expected");
        // Each offered choice must come back unchanged. Reading the list itself means that a
        // choice added later is tested without a new row.
        for (int choice : InterfaceSize::Choices)
            QTest::newRow(qPrintable(QString::number(choice))) << choice << choice;
        // A value outside the list becomes 100 and is not moved to a neighbour: 175 gives neither
        // 150 nor 200.
        QTest::newRow("between choices") << 175 << 100;
        QTest::newRow("zero") << 0 << 100;
        QTest::newRow("negative") << -200 << 100;
        QTest::newRow("above") << 300 << 100;
    }
    void valid()
    {
        QFETCH(int, percent);
        QFETCH(int, expected);
        QCOMPARE(InterfaceSize::Valid(percent), expected);
    }

    // The desktop's factor is multiplied, never replaced; at 100 % it stays exactly as it was.
    void scaleFactor_data()
    {
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none, 100") << QByteArray() << 100 << QByteArray();
        QTest::newRow("none, 125") << QByteArray() << 125 << QByteArray("1.25");
        QTest::newRow("none, 150") << QByteArray() << 150 << QByteArray("1.5");
        QTest::newRow("none, 200") << QByteArray() << 200 << QByteArray("2");
        // Parsing and printing again would turn "1.50" into "1.5", so this row shows that at 100 %
        // the text itself is passed through.
        QTest::newRow("desktop 1.5, 100 kept as written") << QByteArray("1.50") << 100 << QByteArray("1.50");
        QTest::newRow("desktop 1.5, 200") << QByteArray("1.5") << 200 << QByteArray("3");
        // The factors multiply: 2 * 1.25 = 2.5.
        QTest::newRow("desktop 2, 125") << QByteArray("2") << 125 << QByteArray("2.5");
        QTest::newRow("desktop with spaces") << QByteArray(" 1.25 ") << 200 << QByteArray("2.5");
        QTest::newRow("desktop junk counts as 1") << QByteArray("big") << 150 << QByteArray("1.5");
        QTest::newRow("desktop zero counts as 1") << QByteArray("0") << 200 << QByteArray("2");
        QTest::newRow("desktop negative counts as 1") << QByteArray("-2") << 200 << QByteArray("2");
        // 175 is first reduced to 100, which then leaves the desktop's 1.5 alone.
        QTest::newRow("not a choice is 100") << QByteArray("1.5") << 175 << QByteArray("1.5");
    }
    void scaleFactor()
    {
        QFETCH(QByteArray, desktop);
        QFETCH(int, percent);
        QFETCH(QByteArray, expected);
        QCOMPARE(InterfaceSize::ScaleFactor(desktop, percent), expected);
    }

    // Real database files as earlier runs (or damage) left them; nothing is created or written.
    void stored_data()
    {
        QTest::addColumn<QStringList>("statements");  // empty: no file at all
        QTest::addColumn<QByteArray>("raw");          // when set: the file holds these bytes instead
        QTest::addColumn<int>("expected");
        const QString table = "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)";
        QTest::newRow("no file") << QStringList() << QByteArray() << 100;
        QTest::newRow("no configs table") << QStringList{"CREATE TABLE other (x)"} << QByteArray() << 100;
        QTest::newRow("no row") << QStringList{table, "INSERT INTO configs VALUES ('ver', '1')"} << QByteArray() << 100;
        QTest::newRow("150") << QStringList{table, "INSERT INTO configs VALUES ('psize', '150')"} << QByteArray() << 150;
        // A BLOB column converts nothing in SQLite, so this row stores an integer where the row
        // above stores text. Both forms must be readable.
        QTest::newRow("200 as a number") << QStringList{table, "INSERT INTO configs VALUES ('psize', 200)"} << QByteArray() << 200;
        QTest::newRow("not a choice") << QStringList{table, "INSERT INTO configs VALUES ('psize', '120')"} << QByteArray() << 100;
        QTest::newRow("text") << QStringList{table, "INSERT INTO configs VALUES ('psize', 'huge')"} << QByteArray() << 100;
        QTest::newRow("not a database") << QStringList() << QByteArray("this is no database, only text\n").repeated(200) << 100;
    }
    void stored()
    {
        QFETCH(QStringList, statements);
        QFETCH(QByteArray, raw);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("tp5.db");
        if (!statements.isEmpty())
            QVERIFY(makeDatabase(path, statements));
        if (!raw.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(raw);
        }
        // The bytes are taken before Stored runs, to be compared afterwards; a missing file counts
        // as empty.
        const QByteArray before = QFile::exists(path) ? [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        QCOMPARE(InterfaceSize::Stored(path), expected);
        // Read only: a missing file stays missing, an existing one keeps its bytes, no side file is left.
        QCOMPARE(QFile::exists(path), !statements.isEmpty() || !raw.isEmpty());
        if (QFile::exists(path)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        // A journal or other side file left by SQLite would show up here as an extra name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QFile::exists(path) ? QStringList{"tp5.db"} : QStringList{});
    }
};

// Qt's SQL module needs an application object to load its driver, so a main without one would not
// do.
QTEST_GUILESS_MAIN(TestInterfaceSize)
#include "tst_interface_size.moc"
