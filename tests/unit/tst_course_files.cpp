// Which names in a course folder the player made: media file names and the images a text
// refers to. (Removing and moving whole folders is tested through the course menu in
// tests/widget/tst_course_library.cpp.)
#include "library/coursefiles.h"

#include <QtTest>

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
};

QTEST_MAIN(TestCourseFiles)
#include "tst_course_files.moc"
