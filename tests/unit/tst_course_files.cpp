// Which names in a course folder the player made: media file names and the images a text
// refers to; which files of a folder that two courses share are whose. (The course menu's
// Delete Files is tested in tests/widget/tst_course_library.cpp.)
#include "core/ident.h"
#include "library/coursefiles.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Two courses of one package, both stored in the same folder. Every name below is a file of
// the fixture; A's and B's claims differ unless `shared` adds the names both describe.
const QStringList AFiles{"aaaaaaaaaaaaaaaaaaaaaaaa.tarn", "aaaaaaaaaaaaaaaaaaaaaaaaL.tarn",
                         "abababababababababababab.tarn",  // a hidden record
                         "acacacacacacacacacacacacL.tarn", // a record without a server
                         "data/a-cover.png", "data/a-fig.png", "data/a-inline.png", "data/a-question.png",
                         "data/a-fetched.png"};
const QStringList BFiles{"bbbbbbbbbbbbbbbbbbbbbbbb.tarn", "bbbbbbbbbbbbbbbbbbbbbbbbL.tarn",
                         "bcbcbcbcbcbcbcbcbcbcbcbc.tarn", "data/b-cover.png", "data/b-inline.png",
                         "data/b-fetched.png"};
const QStringList SharedFiles{"cccccccccccccccccccccccc.tarn", "data/shared.png"};
const QStringList LegacyFiles{"data/legacy.png"};
// The user's, and one a record that a newer description dropped was made for.
const QStringList StrangerFiles{"notes.txt", "data/mine.jpg", "dddddddddddddddddddddddd.tarn"};
const QString List = "data/.lumora-images";

QJsonArray array(const char *json) { return QJsonDocument::fromJson(json).array(); }

CourseFiles::Course courseA(bool shared)
{
    QJsonArray data = array(
        R"([{"type":"vid","stat":1,"_id":"AAAAAAAAAAAAAAAAAAAAAAAA","cdn":[1,1],"size":[1,1]},)"
        R"({"type":"vid","stat":0,"_id":"abababababababababababab","cdn":[1,1],"size":[1,1]},)"
        R"({"type":"aud","stat":1,"_id":"acacacacacacacacacacacac","size":[1,1]},)"
        R"({"type":"txt","stat":1,"_id":"aeaeaeaeaeaeaeaeaeaeaeae","text":"<p><img src=\"/img/a-inline.png\"></p>",)"
        R"("imgs":["a-fig.png"]},)"
        R"({"type":"exm","stat":1,"_id":"afafafafafafafafafafafaf","items":[{"_id":"a0a0a0a0a0a0a0a0a0a0a0a0",)"
        R"("img":"a-question.png"}]}])");
    if (shared)
        data.append(array(R"([{"type":"vid","stat":1,"_id":"cccccccccccccccccccccccc","cdn":[1,1],"size":[1,1],)"
                          R"("img":"shared.png"}])")
                        .first());
    return {QByteArray(12, '\xa1'), QByteArray(12, '\x0a'), QJsonObject{{"img", "a-cover.png"}}, data};
}

CourseFiles::Course courseB(bool shared)
{
    QJsonArray data = array(
        R"([{"type":"vid","stat":1,"_id":"bbbbbbbbbbbbbbbbbbbbbbbb","cdn":[1,1],"size":[1,1]},)"
        R"({"type":"vid","stat":0,"_id":"bcbcbcbcbcbcbcbcbcbcbcbc","cdn":[],"size":[1,1]},)"
        R"({"type":"txt","stat":1,"_id":"bebebebebebebebebebebebe",)"
        "\"text\":\"<div style='background:url(/img/b-inline.png)'>\"}]");
    if (shared)
        data.append(array(R"([{"type":"aud","stat":1,"_id":"cccccccccccccccccccccccc","cdn":[1],"size":[1,0],)"
                          R"("imgs":["shared.png"]}])")
                        .first());
    return {QByteArray(12, '\xa1'), QByteArray(12, '\x0b'), QJsonObject{{"img", "b-cover.png"}}, data};
}

// Every file under `folder`, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(folder.size() + 1);
    found.sort();
    return found;
}

} // namespace

class TestCourseFiles : public QObject
{
    Q_OBJECT

private slots:
    void mediaNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("media");
        QTest::newRow("full") << "0a0b0c0d0e0f101112131415.tarn" << true;
        QTest::newRow("low") << "0a0b0c0d0e0f101112131415L.tarn" << true;
        QTest::newRow("upper-case digits") << "0A0B0C0D0E0F101112131415.tarn" << false;
        QTest::newRow("lower-case l") << "0a0b0c0d0e0f101112131415l.tarn" << false;
        QTest::newRow("23 digits") << "0a0b0c0d0e0f1011121314.tarn" << false;
        QTest::newRow("25 digits") << "0a0b0c0d0e0f1011121314151.tarn" << false;
        QTest::newRow("not hex") << "0a0b0c0d0e0f10111213141g.tarn" << false;
        QTest::newRow("other ending") << "0a0b0c0d0e0f101112131415.tarn.bak" << false;
        QTest::newRow("prefix") << "x0a0b0c0d0e0f101112131415.tarn" << false;
        QTest::newRow("no ending") << "0a0b0c0d0e0f101112131415" << false;
        QTest::newRow("empty") << "" << false;
    }
    void mediaNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, media);
        QCOMPARE(CourseFiles::IsMediaName(name), media);
    }

    void textImages_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("double quotes") << R"(<img src="/img/a.png">)" << QStringList{"a.png"};
        QTest::newRow("single quotes") << "<img src='/img/b c.png'>" << QStringList{"b"};
        QTest::newRow("css url") << "<div style='background:url(/img/bg.jpg)'>" << QStringList{"bg.jpg"};
        QTest::newRow("several, repeats once") << R"(<img src="/img/a.png"><img src="/img/b.png"><img src="/img/a.png">)"
                                              << QStringList{"a.png", "b.png"};
        QTest::newRow("refused names") << R"(<img src="/img/..%2f..%2fetc"><img src="/img/x?y">)" << QStringList{};
        QTest::newRow("no image") << "<p>/imgs and /img</p>" << QStringList{};
        QTest::newRow("path below") << R"(<img src="/img/sub/x.png">)" << QStringList{};
    }
    void textImages()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, names);
        QCOMPARE(CourseFiles::TextImages(html), names);
    }

    // Two courses in one folder: deleting one's files leaves the other's media and images
    // whole; "data" and the folder go only when nothing is left in them. Each step deletes a
    // course's files: "A+B" with B still in the library beside it, "A" with A alone there.
    void sharedFolder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("shared");    // both describe cc… and shared.png
        QTest::addColumn<bool>("legacy");    // the list holds a line of the bare name
        QTest::addColumn<bool>("stranger");  // the user's files and a dropped record's file
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("folderLeft");

        QTest::newRow("A deleted, B beside") << QStringList{"A+B"} << false << false << false << (BFiles + QStringList{List}) << true;
        QTest::newRow("B deleted, A beside") << QStringList{"B+A"} << false << false << false << (AFiles + QStringList{List}) << true;
        QTest::newRow("A then B") << QStringList{"A+B", "B+A"} << false << false << false << QStringList() << false;
        QTest::newRow("B then A") << QStringList{"B+A", "A+B"} << false << false << false << QStringList() << false;
        QTest::newRow("names both describe, A deleted") << QStringList{"A+B"} << true << false << false
                                                        << (BFiles + SharedFiles + QStringList{List}) << true;
        QTest::newRow("names both describe, both deleted") << QStringList{"A+B", "B+A"} << true << false << false
                                                           << SharedFiles << true;
        QTest::newRow("names both describe, B left the library") << QStringList{"A"} << true << false << false
                                                                 << (BFiles + QStringList{List}) << true;
        QTest::newRow("bare list line, B beside") << QStringList{"A+B"} << false << true << false
                                                  << (BFiles + LegacyFiles + QStringList{List}) << true;
        QTest::newRow("bare list line, A alone") << QStringList{"A"} << false << true << false
                                                 << (BFiles + QStringList{List}) << true;
        QTest::newRow("the user's and a dropped record's files stay") << QStringList{"A+B", "B+A"} << false << false << true
                                                                      << StrangerFiles << true;
    }
    void sharedFolder()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, shared);
        QFETCH(bool, legacy);
        QFETCH(bool, stranger);
        QFETCH(QStringList, left);
        QFETCH(bool, folderLeft);

        QTemporaryDir root;
        const QDir folder(root.path() + "/shared");
        QVERIFY(folder.mkpath("data"));
        QStringList all = AFiles + BFiles;
        if (shared)
            all << SharedFiles;
        if (legacy)
            all << LegacyFiles;
        if (stranger)
            all << StrangerFiles;
        for (const QString &name : all) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(name.toUtf8()), qint64(name.toUtf8().size()));
        }
        const CourseFiles::Course a = courseA(shared), b = courseB(shared);
        // What the import and the course opening list: the images fetched for each course.
        CourseFiles::Record(folder, a.lid, a.cid, {"a-fetched.png", "a-cover.png"});
        CourseFiles::Record(folder, b.lid, b.cid, {"b-fetched.png"});
        if (legacy) {
            QFile list(folder.filePath(List));
            QVERIFY(list.open(QIODevice::Append));
            list.write("legacy.png\n");
        }

        for (const QString &step : steps) {
            const CourseFiles::Course &course = step.startsWith('A') ? a : b;
            const CourseFiles::Course &other = step.startsWith('A') ? b : a;
            const QVector<CourseFiles::Course> neighbours =
                step.contains('+') ? QVector<CourseFiles::Course>{other} : QVector<CourseFiles::Course>{};
            QCOMPARE(CourseFiles::Remove(folder, course, neighbours), QStringList());
            // The course is no longer named in the list.
            QFile list(folder.filePath(List));
            if (list.open(QIODevice::ReadOnly))
                QVERIFY(!list.readAll().contains(Ident::ToHex(course.lid + course.cid).toUtf8()));
        }
        left.sort();
        QCOMPARE(filesUnder(folder.path()), left);
        QCOMPARE(folder.exists(), folderLeft);
        QCOMPARE(QDir(folder.filePath("data")).exists(), !left.filter("data/").isEmpty());
        // What is left is whole: each file still holds its own name.
        for (const QString &name : left)
            if (name != List) {
                QFile f(folder.filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), name.toUtf8());
            }
    }

    // A folder that is empty or relative is nobody's: nothing is removed in the working
    // directory, whatever it holds.
    void unusableFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("relative") << "relative/dir" << false;
        QTest::newRow("absolute") << "/absolute/dir" << true;
    }
    void unusableFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, usable);
        QCOMPARE(CourseFiles::UsableFolder(path), usable);
        if (usable)
            return;
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        const std::shared_ptr<void> restore(nullptr, [before](void *) { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(cwd.path()));
        const QDir target(path.isEmpty() ? "." : path);
        QVERIFY(QDir().mkpath(target.filePath("data")));
        QStringList names = AFiles;
        for (const QString &name : names) {
            QFile f(target.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const CourseFiles::Course a = courseA(false);
        const QStringList left = CourseFiles::Remove(QDir(path), a);
        const QStringList present = filesUnder(target.path());
        QCOMPARE(left, QStringList());
        names.sort();
        QCOMPARE(present, names);
    }
};

QTEST_MAIN(TestCourseFiles)
#include "tst_course_files.moc"
