// Hostile and broken course descriptions: what the reader makes of them, and that importing
// a package built from them writes nothing outside the target course folder.
#include "core/database.h"
#include "core/ident.h"
#include "library/coursedesc.h"
#include "library/courseimport.h"
#include "library/userrecord.h"
#include "testutil.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using namespace CourseDesc;

namespace {

// Two well-formed identifiers of 24 hexadecimal digits. Tests that break something else use them,
// so that a refusal cannot come from the identifiers.
const char *const Lid = "a1a1a1a1a1a1a1a1a1a1a1a1";
const char *const Cid = "c0c0c0c0c0c0c0c0c0c0c0c0";

// Text that does not hold a JSON object gives an empty object, not an error.
QJsonObject object(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Every field the readers give for one content item, as one line.
QString summary(const Content &c)
{
    QStringList chapters;
    for (const Chapter &m : c.chapters)
        chapters << QString("%1@%2").arg(m.name).arg(m.time);
    QStringList questions;
    for (const Question &q : c.questions)
        questions << QString("%1/%2/%3/%4").arg(QString(q.id.toHex()), q.desc, q.img, q.opts.join(','));
    // The order of these fields is a contract with wrongTypes_data(), which splits the line at '|'
    // and replaces fields by index. No value in goodRecord() may therefore contain a '|', and a
    // field added here has to go at the end or the table's indices shift.
    return QStringList{c.code,
                       QString(c.id.toHex()),
                       c.name,
                       c.desc,
                       QString::number(c.duration),
                       QString("%1,%2").arg(c.sizes[0]).arg(c.sizes[1]),
                       QString("%1,%2").arg(c.masks[0]).arg(c.masks[1]),
                       c.img,
                       chapters.join(';'),
                       c.text,
                       QString("%1,%2,%3,%4,%5")
                           .arg(c.exam.time)
                           .arg(c.exam.mark)
                           .arg(c.exam.wait)
                           .arg(c.exam.preq)
                           .arg(c.exam.online),
                       questions.join(';')}
        .join('|');
}

// A well-formed record of each type with every key that its reader takes.
QJsonObject goodRecord(const QString &type)
{
    // `stat` 1 makes the reader show the record; without that the tests would compare nothing.
    QJsonObject o{{"type", type}, {"stat", 1}, {"_id", "0102030405060708090a0b0c"}, {"name", "N"}, {"desc", "D"}};
    if (type == "vid" || type == "aud") {
        o["time"] = 61000;
        o["size"] = QJsonArray{100, 50};
        // Media need this array to be shown at all: the table in wrongTypes_data() expects a
        // record with a `cdn` of another kind to be hidden.
        o["cdn"] = QJsonArray{1, 2};
        o["img"] = "i.png";
        o["items"] = QJsonArray{QJsonObject{{"name", "c"}, {"time", 5}}};
    } else if (type == "txt") {
        o["time"] = 2;
        o["text"] = "T";
    } else if (type == "exm") {
        o["exam"] = QJsonObject{{"time", 3}, {"mark", 50}, {"wait", 9}, {"preq", 1}, {"online", 1}};
        o["items"] = QJsonArray{QJsonObject{
            {"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"}, {"desc", "Q"}, {"img", "q.png"}, {"opts", QJsonArray{"y", "n"}}}};
    }
    return o;
}

// Values of the wrong kind for a key, by the kind it should have.
QList<QPair<QString, QJsonValue>> wrongValues(QJsonValue::Type expected)
{
    // The first part labels the test row. 7 and 2.5 are both of JSON's one number kind, so five of
    // the seven values remain for a key that expects a number and six for one that expects a
    // string. The string "12" is there to show that digits in a string are not converted.
    QList<QPair<QString, QJsonValue>> all{{"number", 7},
                                          {"fraction", 2.5},
                                          {"string", "12"},
                                          {"array", QJsonArray{1, "x"}},
                                          {"object", QJsonObject{{"a", 1}}},
                                          {"true", true},
                                          {"null", QJsonValue()}};
    QList<QPair<QString, QJsonValue>> out;
    for (const auto &v : all) {
        const bool sameKind = v.second.type() == expected;
        if (!sameKind)
            out << v;
    }
    return out;
}

// Files and folders below `root` (relative paths, folders ending in '/'), with the size and
// content hash of each file.
QStringList listing(const QString &root, const QStringList &skip = {})
{
    QStringList out;
    // Hidden brings in dot files, and System brings in links whose target is missing, so that an
    // import cannot leave either behind unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        bool skipped = false;
        // A skipped path covers itself and what lies below it, but not a longer name that begins
        // alike: skipping "root/a" leaves out "root/a/x" and keeps "root/ab".
        for (const QString &s : skip)
            skipped = skipped || rel == s || rel.startsWith(s + '/');
        if (skipped)
            continue;
        const QFileInfo info = it.fileInfo();
        // isDir() follows links, so a link to a folder has to be told apart here. Links are listed
        // as entries of their own with an empty hash, and their targets are not read.
        if (info.isDir() && !info.isSymLink()) {
            out << rel + '/';
            continue;
        }
        QFile f(path);
        QByteArray hash;
        if (!info.isSymLink() && f.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        out << QString("%1 %2 %3").arg(rel).arg(info.size()).arg(QString(hash));
    }
    // The file system decides the order in which entries arrive; sorted lists can be compared
    // directly.
    out.sort();
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure. The file is closed, and so flushed, when the function
    // returns, before an import reads it.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int courseRows()
{
    // A failed query gives -1, which cannot be mistaken for an empty table.
    QSqlQuery q(QStringLiteral("SELECT count(*) FROM courses"));
    return q.next() ? q.value(0).toInt() : -1;
}

// A depth of 3 gives "[[[]]]".
QByteArray deepArray(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QByteArray package(const QJsonObject &info, const QJsonArray &data)
{
    return QJsonDocument(QJsonObject{{"lid", Lid}, {"info", info}, {"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Runs each broken description through the CourseDesc readers, through CourseImport::Import(), or
// both, and compares the results and the files on disk with what is expected. The database and the
// home folder last for the whole run. The work folder and the table rows are renewed by init(),
// which Qt Test calls before every data row, so that no row sees what another one left.
class TestBadDescriptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Holds the package in "pkg", the library in "root" and files that must stay as they are in
    // "sentinel".
    std::unique_ptr<QTemporaryDir> work;

    QString pkg() const { return work->path() + "/pkg"; }
    QString root() const { return work->path() + "/root"; }
    // The one folder that an import of the shared identifiers may write to. The tests leave it out
    // of their before and after listings and look at it separately.
    QString target() const { return root() + "/" + Lid + "-" + Cid; }

private slots:
    void initTestCase()
    {
        // The application name and the private home have to be in place before the database is
        // prepared, because the data folder depends on both.
        QCoreApplication::setApplicationName("Lumora");
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
    }

    void cleanupTestCase()
    {
        Database::Remove();
        // The connection is dropped while the home folder still exists; resetting `home` deletes
        // the folder and restores the environment.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void init()
    {
        // Tests count the rows of `courses` or read the first one, so rows left by an earlier test
        // would falsify them.
        QVERIFY(QSqlQuery().exec("DELETE FROM courses"));
        QVERIFY(QSqlQuery().exec("DELETE FROM users"));
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        // Sentinels beside the target folder and inside the root, which no import may touch.
        QVERIFY(writeFile(work->path() + "/sentinel/keep.txt", "keep"));
        QVERIFY(writeFile(work->path() + "/sentinel/data/x.png", "png"));
        // Stands for a course that is already in the library, next to the target folder.
        QVERIFY(writeFile(root() + "/other/data/i.png", "other course"));
        QVERIFY(QDir().mkpath(pkg() + "/data"));
    }

    void cleanup() { work.reset(); }

    // Texts that are no description at all: the stored columns read as empty, and a package
    // holding them is refused with a reason, leaving the library and the disk as they were.
    void notJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QString notObject = "not a JSON object";
        QTest::newRow("empty") << QByteArray("") << notObject;
        QTest::newRow("blank") << QByteArray(" \n\t ") << notObject;
        QTest::newRow("truncated object") << QByteArray("{\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1\",\"info\":{\"_id\":\"c0c0") << notObject;
        QTest::newRow("truncated after a comma") << QByteArray("{\"lid\":\"a1\",") << notObject;
        // The length is given because the bytes begin with a NUL, where a plain C string would
        // already end.
        QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe\x89PNG\r\n\x1a\n\x00\x00", 14) << notObject;
        QTest::newRow("bare array") << QByteArray("[{\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1\"}]") << notObject;
        QTest::newRow("bare number") << QByteArray("42") << notObject;
        QTest::newRow("bare string") << QByteArray("\"{lid: 1}\"") << notObject;
        QTest::newRow("bare true") << QByteArray("true") << notObject;
        QTest::newRow("null") << QByteArray("null") << notObject;
        // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one, and 0xFF does not occur in
        // UTF-8 at all. The fault lies in the name only, yet the text as a whole is refused.
        QTest::newRow("invalid UTF-8 in a string")
            << QByteArray("{\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1\",\"info\":{\"_id\":\"c0c0c0c0c0c0c0c0c0c0c0c0\","
                          "\"name\":\"\xc3\x28\xff\"},\"data\":[]}")
            << notObject;
        // These two bytes are a slash written in a longer form than UTF-8 allows. A lenient
        // decoder would turn them into a path separator.
        QTest::newRow("overlong UTF-8 slash") << QByteArray("{\"name\":\"\xc0\xaf\"}") << notObject;
        // A complete object followed by more text is an error too; the first object is not taken
        // on its own.
        QTest::newRow("two objects") << QByteArray("{}{}") << notObject;
        QTest::newRow("100000 levels of [") << QByteArray(100000, '[') << notObject;
        // Well formed apart from its depth. Qt's parser has a nesting limit and reports an error
        // there, so the recursion stays bounded.
        QTest::newRow("100000 levels of [ closed") << deepArray(100000) << notObject;
        // The identifiers are valid here, so the refusal has to come from the depth of `data`.
        QTest::newRow("100000 levels inside data")
            << QByteArray("{\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1\",\"info\":{\"_id\":\"c0c0c0c0c0c0c0c0c0c0c0c0\"},\"data\":") +
                   deepArray(100000) + "}"
            << notObject;
        QTest::newRow("100000 levels of {\"a\":")
            << QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}') << notObject;
    }
    void notJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);

        // As stored columns.
        const Description d = Read(text, text);
        // Read() reports no error for broken columns. Its result has to be indistinguishable from
        // that of an empty course.
        QVERIFY(d.info.id.isEmpty());
        QCOMPARE(d.info.name, QString());
        QVERIFY(d.contents.isEmpty());
        QVERIFY(d.segments.isEmpty());
        QCOMPARE(d.numbered, 0);
        QVERIFY(ObjectOf(text).isEmpty());
        QVERIFY(Images(ArrayOf(text)).names.isEmpty());

        // As a package.
        QVERIFY(writeFile(pkg() + "/course.json", text));
        // Taken after course.json is written, so that the package itself belongs to the state that
        // must not change.
        const QStringList before = listing(work->path());
        const CourseImport::Result r = CourseImport::Import(pkg(), root());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        // The reason has to stay on one line even when the text contains line breaks, as in the
        // "blank" row.
        QVERIFY(!r.error.contains('\n'));
        QCOMPARE(listing(work->path()), before);
        QCOMPARE(courseRows(), 0);
    }

    // Every key of `info`, of a content record, of an exam's settings and of a question with a
    // value of the wrong kind: the key reads as its default and every other field is unchanged.
    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("record");   // the record as changed, compact JSON
        QTest::addColumn<QString>("expected");    // summary(), or "hidden" when not shown

        struct Key
        {
            QString type;                 // record type the key belongs to
            QString path;                 // key, "exam.key" or "q.key" (first question)
            QJsonValue::Type kind;        // the kind it should have
            QString field;                // summary fields that change, "index=value;index=value", or "hidden"
        };
        // summary fields: 0 code, 1 id, 2 name, 3 desc, 4 duration, 5 sizes, 6 masks, 7 img,
        // 8 chapters, 9 text, 10 exam, 11 questions.
        const QList<Key> keys{
            {"vid", "type", QJsonValue::String, "hidden"},
            {"vid", "stat", QJsonValue::Double, "hidden"},
            {"vid", "_id", QJsonValue::String, "1="},
            {"vid", "name", QJsonValue::String, "2="},
            {"vid", "desc", QJsonValue::String, "3="},
            {"vid", "time", QJsonValue::Double, "4=0"},
            {"vid", "size", QJsonValue::Array, "5=0,0"},
            {"vid", "cdn", QJsonValue::Array, "hidden"},
            {"aud", "img", QJsonValue::String, "7="},
            {"aud", "items", QJsonValue::Array, "8="},
            {"txt", "time", QJsonValue::Double, "4=0"},
            {"txt", "text", QJsonValue::String, "9="},
            {"exm", "exam", QJsonValue::Object, "4=0;10=0,0,0,0,0"},
            {"exm", "exam.time", QJsonValue::Double, "4=0;10=0,50,9,1,1"},
            {"exm", "exam.mark", QJsonValue::Double, "10=3,0,9,1,1"},
            {"exm", "exam.wait", QJsonValue::Double, "10=3,50,0,1,1"},
            {"exm", "exam.preq", QJsonValue::Double, "10=3,50,9,0,1"},
            {"exm", "exam.online", QJsonValue::Double, "10=3,50,9,1,0"},
            {"exm", "items", QJsonValue::Array, "11="},
            {"exm", "q._id", QJsonValue::String, "11=/Q/q.png/y,n"},
            {"exm", "q.desc", QJsonValue::String, "11=aaaaaaaaaaaaaaaaaaaaaaaa//q.png/y,n"},
            {"exm", "q.img", QJsonValue::String, "11=aaaaaaaaaaaaaaaaaaaaaaaa/Q//y,n"},
            {"exm", "q.opts", QJsonValue::Array, "11=aaaaaaaaaaaaaaaaaaaaaaaa/Q/q.png/"},
        };
        for (const Key &key : keys) {
            const QJsonObject good = goodRecord(key.type);
            const Description base = Read(QJsonObject(), QJsonArray{good});
            // The unchanged record has to be shown first. If it were hidden anyway, the rows that
            // expect "hidden" would pass without testing anything.
            QCOMPARE(base.contents.size(), 1);
            for (const auto &wrong : wrongValues(key.kind)) {
                QJsonObject o = good;
                // toObject() and toArray() return copies, so a nested key is changed in a copy
                // that is then stored back into the record. mid() cuts off the prefix: "exam.mark"
                // becomes "mark" and "q.img" becomes "img".
                if (key.path.startsWith("exam.")) {
                    QJsonObject exam = o["exam"].toObject();
                    exam[key.path.mid(5)] = wrong.second;
                    o["exam"] = exam;
                } else if (key.path.startsWith("q.")) {
                    QJsonObject q = o["items"].toArray().at(0).toObject();
                    q[key.path.mid(2)] = wrong.second;
                    o["items"] = QJsonArray{q};
                } else {
                    o[key.path] = wrong.second;
                }
                QString expected;
                if (key.field == "hidden") {
                    expected = "hidden";
                    // A non-zero integer stat shows the record: only wrong kinds count here.
                    if (key.path == "stat" && wrong.first == "number")
                        continue;
                    // A cdn of another kind hides media; an integer type is merely unknown.
                } else {
                    // Starts from the good record's line and overwrites the listed fields.
                    // "4=0;10=0,50,9,1,1" sets field 4 to "0" and field 10 to "0,50,9,1,1", and
                    // the other ten stay. That entry changes two fields because an exam's duration
                    // follows its time.
                    QStringList fields = summary(base.contents[0]).split('|');
                    for (const QString &change : key.field.split(';')) {
                        // Nothing after the '=' means that the field becomes empty: "1=" clears
                        // the id.
                        const int eq = change.indexOf('=');
                        fields[change.left(eq).toInt()] = change.mid(eq + 1);
                    }
                    expected = fields.join('|');
                }
                QTest::addRow("%s %s %s", qPrintable(key.type), qPrintable(key.path), qPrintable(wrong.first))
                    << QJsonDocument(o).toJson(QJsonDocument::Compact) << expected;
            }
        }
    }
    void wrongTypes()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, expected);
        const QJsonObject o = object(record);
        // object() gives an empty object for text that it cannot parse, and Read() would then show
        // nothing. Without this check such a row could pass as "hidden".
        QVERIFY(!o.isEmpty());
        const Description d = Read(QJsonObject(), QJsonArray{o});
        if (expected == "hidden") {
            QVERIFY(d.contents.isEmpty());
            // A record that is not shown as content must not turn up as a segment instead.
            QVERIFY(d.segments.isEmpty());
        } else {
            QCOMPARE(d.contents.size(), 1);
            QCOMPARE(summary(d.contents[0]), expected);
        }
        // The same record read back from its stored column text.
        const Description stored = Read(QByteArray("{}"), "[" + record + "]");
        // The overload for column text has to show as many contents as the one for JSON values.
        // The brackets turn the record into the array that the data column holds.
        QCOMPARE(stored.contents.size(), d.contents.size());
        // Images never come from a value that is not a string.
        for (const QString &name : Images(QJsonArray{o}).names)
            QVERIFY(name == "i.png" || name == "q.png");
    }

    void wrongInfoTypes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("value");
        for (const QString key : {"_id", "name", "desc", "img"})
            for (const auto &wrong : wrongValues(QJsonValue::String))
                QTest::addRow("%s %s", qPrintable(key), qPrintable(wrong.first)) << key << wrong.first << wrong.second;
    }
    void wrongInfoTypes()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        // The row spoils one of four good values, and the other three have to come through
        // unchanged.
        QJsonObject info{{"_id", Cid}, {"name", "Name"}, {"desc", "Desc"}, {"img", "cover.png"}};
        info[key] = value;
        QStringList rejected;
        const Info i = ReadInfo(info, &rejected);
        QCOMPARE(i.id, key == "_id" ? QByteArray() : QByteArray::fromHex(Cid));
        QCOMPARE(i.name, key == "name" ? QString() : QString("Name"));
        QCOMPARE(i.desc, key == "desc" ? QString() : QString("Desc"));
        QCOMPARE(i.img, key == "img" ? QString() : QString("cover.png"));
        // `rejected` collects strings that are unusable as image names. A value of another kind
        // counts as absent and is not reported there.
        QVERIFY(rejected.isEmpty());

        // A package with that info: without a string "_id" it is refused, else imported with
        // the default in place of the wrong value.
        QVERIFY(writeFile(pkg() + "/course.json", package(info, QJsonArray())));
        // The target folder is left out because a successful import writes to it. Everything else
        // has to stay the same, whether the import succeeds or not.
        const QStringList before = listing(work->path(), {"root/" + QString(Lid) + "-" + Cid});
        const CourseImport::Result r = CourseImport::Import(pkg(), root());
        // Only the identifier is indispensable, as the target folder is named after it. A course
        // without a usable name, description or image is still imported.
        QCOMPARE(r.ok, key != "_id");
        if (r.ok) {
            QCOMPARE(r.name, key == "name" ? QString() : QString("Name"));
            QCOMPARE(r.folder, QDir(target()).absolutePath());
        } else {
            QVERIFY2(r.error.contains("24 hexadecimal digits"), qPrintable(r.error));
        }
        QCOMPARE(listing(work->path(), {"root/" + QString(Lid) + "-" + Cid}), before);
    }

    // The package's own top-level keys with wrong kinds.
    void wrongPackageTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");      // "" when imported
        QTest::addColumn<qint64>("sync");
        // Correct pieces from which the rows are put together, so that each row has a single
        // fault.
        const QByteArray info = "\"info\":{\"_id\":\"c0c0c0c0c0c0c0c0c0c0c0c0\",\"name\":\"N\"}";
        const QByteArray lid = "\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1\"";
        const QString ids = "24 hexadecimal digits";
        QTest::newRow("lid number") << "{\"lid\":123456789012," + info + ",\"data\":[]}" << ids << qint64(0);
        QTest::newRow("lid array") << "{\"lid\":[\"a1a1a1a1a1a1a1a1a1a1a1a1\"]," + info + ",\"data\":[]}" << ids << qint64(0);
        // Joined to the root without a check, this identifier would lead out of the library.
        QTest::newRow("lid with a path") << "{\"lid\":\"../a1a1a1a1a1a1a1a1a1a1a1\"," + info + ",\"data\":[]}" << ids << qint64(0);
        QTest::newRow("lid of 25 digits") << "{\"lid\":\"a1a1a1a1a1a1a1a1a1a1a1a1a\"," + info + ",\"data\":[]}" << ids << qint64(0);
        QTest::newRow("info array") << "{" + lid + ",\"info\":[{\"_id\":\"c0c0c0c0c0c0c0c0c0c0c0c0\"}],\"data\":[]}" << ids << qint64(0);
        QTest::newRow("info string") << "{" + lid + ",\"info\":\"c0c0c0c0c0c0c0c0c0c0c0c0\",\"data\":[]}" << ids << qint64(0);
        // The JSON escape puts a NUL inside the identifier. The check has to look at the whole
        // string and not stop at that character.
        QTest::newRow("cid with NUL") << "{" + lid + ",\"info\":{\"_id\":\"c0c0c0c0c0c0c0c0c0c0c0\\u0000c0\"},\"data\":[]}" << ids << qint64(0);
        QTest::newRow("cid absolute") << "{" + lid + ",\"info\":{\"_id\":\"/c0c0c0c0c0c0c0c0c0c0c0c0\"},\"data\":[]}" << ids << qint64(0);
        // An object is not accepted as a list, even though its key looks like an index.
        QTest::newRow("data object") << "{" + lid + "," + info + ",\"data\":{\"0\":{}}}" << "no \"data\" array" << qint64(0);
        QTest::newRow("data string") << "{" + lid + "," + info + ",\"data\":\"[]\"}" << "no \"data\" array" << qint64(0);
        QTest::newRow("data null") << "{" + lid + "," + info + ",\"data\":null}" << "no \"data\" array" << qint64(0);
        // From here on the faults are in optional keys, which do not stop the import. A `sync` of
        // the wrong kind is stored as 0, and the string "9" is not converted to 9.
        QTest::newRow("sync string") << "{" + lid + "," + info + ",\"data\":[],\"sync\":\"9\"}" << "" << qint64(0);
        QTest::newRow("sync array") << "{" + lid + "," + info + ",\"data\":[],\"sync\":[9]}" << "" << qint64(0);
        QTest::newRow("sync number") << "{" + lid + "," + info + ",\"data\":[],\"sync\":9}" << "" << qint64(9);
        QTest::newRow("user array") << "{" + lid + "," + info + ",\"data\":[],\"user\":[{\"exams\":[]}]}" << "" << qint64(0);
        QTest::newRow("user string") << "{" + lid + "," + info + ",\"data\":[],\"user\":\"x\"}" << "" << qint64(0);
        QTest::newRow("user exams wrong") << "{" + lid + "," + info + ",\"data\":[],\"user\":{\"exams\":5}}" << "" << qint64(0);
    }
    void wrongPackageTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QFETCH(qint64, sync);
        // Makes sure that the row is valid JSON, so that the import judges the kinds of the values
        // and not the syntax.
        QVERIFY(!QJsonDocument::fromJson(json).isNull());
        QVERIFY(writeFile(pkg() + "/course.json", json));
        const QString own = "root/" + QString(Lid) + "-" + Cid;
        const QStringList before = listing(work->path(), {own});
        const CourseImport::Result r = CourseImport::Import(pkg(), root());
        // Compared before the outcome is looked at, so it holds for refused and accepted packages
        // alike.
        QCOMPARE(listing(work->path(), {own}), before);
        if (!error.isEmpty()) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(error), qPrintable(r.error));
            QCOMPARE(courseRows(), 0);
            // The target was left out of the listings, so it needs its own check: a refusal must
            // not even create the folder.
            QVERIFY(!QFileInfo::exists(target()));
            return;
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(courseRows(), 1);
        QSqlQuery q(QStringLiteral("SELECT sync FROM courses"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), sync);
        const QJsonObject user = UserRecord::Load(r.lid).value();
        // A missing `exams` and an empty list are both fine. What must not appear is an entry made
        // from the broken value.
        QVERIFY(!user.value("exams").isArray() || user.value("exams").toArray().isEmpty());
    }

    // Hostile names where file names come from: "_id" (media file names), "img", "imgs" and
    // the question images; texts keep whatever they hold.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x.png";
        QTest::newRow("parents to etc") << "../../../../etc/passwd";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("absolute in tmp") << "/tmp/lumora-bad.png";
        // A back slash separates folders on Windows only, but the name has to be refused on other
        // systems as well.
        QTest::newRow("back slashes") << "..\\..\\x.png";
        QTest::newRow("sub folder") << "sub/x.png";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("new line") << "a\nb.png";
        QTest::newRow("escape") << "a\x1b[2Jb.png";
        // Put together from parts because a C string would end at the NUL and lose the path after
        // it.
        QTest::newRow("NUL") << QString("a") + QChar(0) + "/../b.png";
        QTest::newRow("NUL alone") << QString(QChar(0));
        // Consists of harmless characters and is refused for its length alone.
        QTest::newRow("10000 characters") << QString(10000, 'a') + ".png";
        // This letter takes two bytes in UTF-8, so the name is 20000 bytes long.
        QTest::newRow("10000 multi-byte characters") << QString(10000, QChar(0x0628));
        // A URL decoder would turn this into "../x.png".
        QTest::newRow("escaped parent") << "%2e%2e%2fx.png";
        QTest::newRow("drive") << "C:\\x.png";
        // In a URL the part after '?' is a query, so the name would ask for a different file than
        // it says.
        QTest::newRow("query") << "x.png?../../y";
    }
    void hostileNames()
    {
        QFETCH(QString, name);
        // The same name goes into every field. Fields that name image files have to lose it, while
        // fields that are plain text have to keep it exactly.
        const QJsonObject info{{"_id", Cid}, {"name", name}, {"desc", name}, {"img", name}};
        const QJsonArray data{
            QJsonObject{{"type", "vid"}, {"stat", 1}, {"_id", name}, {"name", name}, {"desc", name},
                        {"cdn", QJsonArray{1}}, {"size", QJsonArray{10}}, {"img", name}, {"imgs", QJsonArray{name, "ok.png"}},
                        {"items", QJsonArray{QJsonObject{{"name", name}, {"img", name}}}}},
            QJsonObject{{"type", "txt"}, {"stat", 1}, {"_id", name}, {"name", name}, {"text", "/img/" + name}},
            QJsonObject{{"type", "exm"}, {"stat", 1}, {"_id", name},
                        {"items", QJsonArray{QJsonObject{{"_id", name}, {"img", name}, {"opts", QJsonArray{name}}}}}},
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", name}, {"imgs", QJsonArray{name}}}};

        const Description d = Read(info, data, {"/lib/c/data", {}});
        // Checks the row itself: the expectations below hold only for a name that is refused.
        QVERIFY(!Ident::IsSafeName(name));
        QCOMPARE(d.info.img, QString());
        QCOMPARE(d.info.name, name);
        QCOMPARE(d.info.desc, name);
        // A refused name costs a record its image but not its place: the three contents and the
        // segment are all still shown.
        QCOMPARE(d.contents.size(), 3);
        QCOMPARE(d.segments.size(), 1);
        QCOMPARE(d.segments[0].name, name);
        // "_id": only its hexadecimal digits make a file name, which is always a plain name.
        static const QRegularExpression plain("^[0-9a-f]*L?\\.tarn$");
        for (const Content &c : d.contents) {
            // The exam record above has no "name" key, so its name is empty.
            QCOMPARE(c.name, c.type == Exam ? QString() : name);
            QCOMPARE(c.idText, name);
            QCOMPARE(c.id, Ident::FromHex(name));
            for (Ident::Variant v : {Ident::Variant::Full, Ident::Variant::Low}) {
                const QString file = c.FileName(v);
                // In "/etc/passwd" the hexadecimal digits are e, c, a and d; the slashes must not
                // get through. An empty result is accepted because a name such as ".." has no such
                // digit. The message is cut to 80 characters for the rows with very long names.
                QVERIFY2(file.isEmpty() || plain.match(file).hasMatch(), qPrintable(file.left(80)));
            }
        }
        QCOMPARE(d.contents[0].img, QString());
        // value(0) gives a default item when the list is empty, so a lost chapter shows up as a
        // failed comparison and not as an access out of range.
        QCOMPARE(d.contents[0].chapters.value(0).name, name);
        // The leading "/img/" is replaced by the folder that was passed to Read(). The rest of the
        // text stays as written, even where it looks like a path.
        QCOMPARE(d.contents[1].text, "/lib/c/data/" + name);
        QCOMPARE(d.contents[2].questions.value(0).img, QString());
        // Also proves that the question was read: the check before it would pass on the default
        // item of an empty list.
        QCOMPARE(d.contents[2].questions.value(0).opts, QStringList{name});
        // info img, item img, question img.
        QCOMPARE(d.rejected, QStringList({name, name, name}));

        // The images to request: the refused ones never, the good one still.
        const ImageList images = Images(data);
        QCOMPARE(images.names, QStringList{"ok.png"});
        // The five are the video's `img`, the first entry of its `imgs`, its chapter's `img`, the
        // question's `img` and the segment's `imgs`. The cover is not among them, since Images()
        // is given `data` only.
        QCOMPARE(images.rejected, QStringList({name, name, name, name, name}));

        // Import: the package also holds the media file a careless reader could derive from the
        // name, and image files whose names are refused; only what belongs in the course folder
        // is written, and only there.
        const QByteArray id = Ident::FromHex(name);
        const QString media = Ident::MediaFileName(id, Ident::Variant::Full);
        // Common file systems limit a name to 255 bytes. The row of 10000 letters "a" consists of
        // hexadecimal digits and would give a far longer name, so no media file is made for it.
        const bool hasMedia = !id.isEmpty() && media.size() <= 255;
        if (hasMedia)
            QVERIFY(writeFile(pkg() + "/" + media, "media"));
        QVERIFY(writeFile(pkg() + "/data/ok.png", "ok"));
        // A back slash and a line break are ordinary characters in a Linux file name, so these
        // files really exist in the package. They, "..png" and the one in the sub folder must not
        // appear in the target's listing.
        QVERIFY(writeFile(pkg() + "/data/a\\b.png", "back slash"));
        QVERIFY(writeFile(pkg() + "/data/a\nb.png", "new line"));
        QVERIFY(writeFile(pkg() + "/data/..png", "dots"));
        QVERIFY(writeFile(pkg() + "/data/sub/x.png", "sub folder"));
        QVERIFY(writeFile(pkg() + "/course.json", package(info, data)));
        const QString own = "root/" + QString(Lid) + "-" + Cid;
        const QStringList before = listing(work->path(), {own});
        // Refused names do not make the import fail; the course arrives without those files.
        const CourseImport::Result r = CourseImport::Import(pkg(), root());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.name, name);
        QCOMPARE(listing(work->path(), {own}), before);
        // The list of the course's own images names the usable one only.
        QStringList expected{"data/", "data/ok.png 2 " + QString(QCryptographicHash::hash("ok", QCryptographicHash::Sha1).toHex()),
                             "data/.lumora-images 57 " + QString(QCryptographicHash::hash(QByteArray(Lid) + "/" + Cid + "\tok.png\n", QCryptographicHash::Sha1).toHex())};
        if (hasMedia)
            expected << media + " 5 " +
                            QString(QCryptographicHash::hash("media", QCryptographicHash::Sha1).toHex());
        // listing() returns a sorted list, so this one is sorted the same way after the media
        // entry was added at its end.
        expected.sort();
        // An entry is a path, a size and a hash. The 57 bytes of the image list are one line: two
        // identifiers of 24 digits with a slash between them, a tab, the six characters of
        // "ok.png" and a line break, 24 + 1 + 24 + 1 + 6 + 1.
        QCOMPARE(listing(target()), expected);
        // The stored description keeps the names as written; reading it back refuses them again.
        QSqlQuery q(QStringLiteral("SELECT info, data FROM courses"));
        QVERIFY(q.next());
        const Description stored = Read(q.value(0).toByteArray(), q.value(1).toByteArray());
        QCOMPARE(stored.info.name, name);
        QCOMPARE(stored.rejected, QStringList({name, name, name}));
    }

    // Sizes: 200 000 items read and imported in one pass each (no step that grows with the
    // square of the count), every one accounted for.
    void hugeArrays()
    {
        const int count = 200000;
        QJsonArray data;
        for (int i = 0; i < count; ++i) {
            // The indices 0, 1000 and so on up to 199000 give 200 segments and leave 199800
            // contents. Of these the odd indices are videos and the even ones texts.
            if (i % 1000 == 0)
                data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", QString("S%1").arg(i)}});
            else
                data.append(QJsonObject{{"type", i % 2 ? "vid" : "txt"}, {"stat", 1}, {"cdn", QJsonArray{1}},
                                        {"_id", QString("%1").arg(i, 24, 16, QChar('0'))},
                                        {"img", QString("i%1.png").arg(i % 7)}, {"imgs", QJsonArray{"../x", "a.png"}}});
        }
        const QByteArray text = QJsonDocument(data).toJson(QJsonDocument::Compact);
        QElapsedTimer clock;
        clock.start();
        const Description d = Read(QByteArray("{\"name\":\"big\"}"), text);
        QCOMPARE(d.segments.size(), count / 1000);
        QCOMPARE(d.contents.size(), count - count / 1000);
        QCOMPARE(d.numbered, count - count / 1000);
        // The last content carries the number 199800 and lies in the last of the 200 segments,
        // which has index 199.
        QCOMPARE(d.contents.last().number, d.numbered);
        QCOMPARE(d.contents.last().segment, d.segments.size() - 1);
        // Read() does not report the "../x" entries in `imgs`, and the `img` names, such as
        // "i3.png", are usable.
        QCOMPARE(d.rejected.size(), 0);
        const ImageList images = Images(ArrayOf(text));
        // Each content gives its `img` and "a.png", together 399600 names, although only eight
        // different ones occur. Repeated names are therefore kept in this list.
        QCOMPARE(images.names.size(), 2 * (count - count / 1000));
        QCOMPARE(images.rejected.size(), count - count / 1000);

        // An array of 200 000 images in one "imgs", and 200 000 chapter marks.
        QJsonArray many;
        for (int i = 0; i < count; ++i)
            many.append(i % 2 ? QJsonValue(QString("../%1").arg(i)) : QJsonValue(QString("%1.png").arg(i)));
        const QJsonObject wide{{"type", "aud"}, {"stat", 1}, {"cdn", QJsonArray{1}}, {"imgs", many}, {"items", many}};
        const ImageList wideImages = Images(QJsonArray{wide});
        // Even indices give usable names and odd ones names with "../", half of each. The same
        // strings stand in `items` too, but add no images because they are not objects.
        QCOMPARE(wideImages.names.size(), count / 2);
        QCOMPARE(wideImages.rejected.size(), count / 2);
        // Entries that are not objects still count as chapters, so the length of the list is kept.
        QCOMPARE(Read(QJsonObject(), QJsonArray{wide}).contents.value(0).chapters.size(), count);

        // Import of the big description (no media files present).
        QVERIFY(writeFile(pkg() + "/course.json", package(QJsonObject{{"_id", Cid}}, data)));
        const CourseImport::Result r = CourseImport::Import(pkg(), root());
        QVERIFY2(r.ok, qPrintable(r.error));
        // Media and images that the description names but the package lacks are passed over
        // without an error.
        QCOMPARE(r.files, 0);
        QSqlQuery q(QStringLiteral("SELECT data FROM courses"));
        QVERIFY(q.next());
        // The stored column has to hold the whole array, including the refused image names.
        QCOMPARE(ArrayOf(q.value(0).toByteArray()).size(), count);
        // Reported, never asserted: tests do not time; the benchmarks do.
        qInfo("200000 items read, listed and imported in %lld ms", clock.elapsed());
    }
};

// This variant creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestBadDescriptions)
#include "tst_bad_descriptions.moc"
