/*
 * Checks the search within a course and the search over course rows against tables of queries. For
 * the first, a small JSON course is read into a description and matched, and the flags that come
 * back, one per content and one per segment, are turned into a short string, so that a table row
 * can state the whole visible page as text. The second needs no course: it passes a name and a
 * description directly.
 */
#include "library/coursedesc.h"
#include "library/coursesearch.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Shown parts as the page would show them: "t1" a top-level content, "[A: 2 3]" segment A
// with its shown contents (numbers), hidden parts left out.
QString shownParts(const CourseDesc::Description &d, const CourseSearch::Shown &shown)
{
    QStringList parts;
    // A negative segment index marks a content outside any segment; these come first in the
    // string.
    for (int i = 0; i < d.contents.size(); ++i)
        if (d.contents[i].segment < 0 && shown.contents[i])
            parts << "t" + QString::number(d.contents[i].number);
    for (int s = 0; s < d.segments.size(); ++s) {
        // A content flagged as shown inside a hidden segment is dropped from the string here; only
        // the separate count in match() would reveal it.
        if (!shown.segments[s])
            continue;
        QStringList in;
        for (int i = 0; i < d.contents.size(); ++i)
            if (d.contents[i].segment == s && shown.contents[i])
                in << QString::number(d.contents[i].number);
        // A segment without shown contents gives "[Optics:]", with no space after the colon.
        parts << "[" + d.segments[s].name + ":" + (in.isEmpty() ? QString() : " " + in.join(' ')) + "]";
    }
    return parts.join(' ');
}

// A "seg" entry takes in the contents after it up to the next "seg", so Welcome stays top-level.
// Numbers run on across segments: Optics holds 2 and 3, Waves 4 and 5.
const char *course = R"([
    {"type":"txt","stat":1,"_id":"01","name":"Welcome","desc":"<p>Start HERE</p>"},
    {"type":"seg","stat":1,"name":"Optics","desc":"<p>Light and lenses</p>"},
    {"type":"vid","stat":1,"_id":"02","cdn":[1,0],"name":"Lenses","desc":"<p>About REFRACTION</p>"},
    {"type":"vid","stat":1,"_id":"03","cdn":[1,0],"name":"Mirrors"},
    {"type":"seg","stat":1,"name":"Waves","desc":""},
    {"type":"aud","stat":1,"_id":"04","cdn":[1,0],"name":"Sound of waves"},
    {"type":"exm","stat":1,"_id":"05","name":"Quiz","desc":"<b>mirrors</b> and sound"},
    {"type":"seg","stat":1,"name":"Empty part"}
])";

} // namespace

class TestCourseSearch : public QObject
{
    Q_OBJECT

private slots:
    void match_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("count");
        QTest::newRow("empty shows all, empty segments too")
            << "" << "t1 [Optics: 2 3] [Waves: 4 5] [Empty part:]" << 5;
        QTest::newRow("a content's name") << "lenses" << "[Optics: 2]" << 1;
        QTest::newRow("a content's description (raw HTML, lower-cased)") << "refraction" << "[Optics: 2]" << 1;
        QTest::newRow("markup is searched too") << "<b>" << "[Waves: 5]" << 1;
        QTest::newRow("name in one segment, description in another") << "mirrors" << "[Optics: 3] [Waves: 5]" << 2;
        QTest::newRow("a top-level content") << "here" << "t1" << 1;
        // Only the description of Optics has this phrase. A segment's own match does not bring in
        // its contents, hence a count of 0.
        QTest::newRow("a segment's own description shows it without contents") << "and lenses" << "[Optics:]" << 0;
        QTest::newRow("segment names keep their case: a lower-case query misses them") << "optics" << "" << 0;
        // Content 4, "Sound of waves", is compared in lower case, so the capital W finds the
        // segment alone.
        QTest::newRow("segment name as written") << "Waves" << "[Waves:]" << 0;
        QTest::newRow("nothing") << "zebra" << "" << 0;
        QTest::newRow("a capital never matches a content") << "Lenses" << "" << 0;
    }
    void match()
    {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        QFETCH(int, count);
        const CourseDesc::Description d = CourseDesc::Read(QJsonObject(), QJsonDocument::fromJson(course).array());
        QCOMPARE(d.contents.size(), 5);
        const CourseSearch::Shown result = CourseSearch::Match(d, query);
        // Both sizes are checked before shownParts(), which indexes the flags by the description's
        // positions; a failed QCOMPARE returns from the test first.
        QCOMPARE(result.contents.size(), d.contents.size());
        QCOMPARE(result.segments.size(), d.segments.size());
        QCOMPARE(shownParts(d, result), shown);
        QCOMPARE(result.contentCount, count);
    }

    // The course list's rows: lower-cased name and description.
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("in the name") << "alge" << true;
        QTest::newRow("in the description") << "verses" << true;
        QTest::newRow("neither") << "prose" << false;
        // Joined together, the two texts would contain "basics<p>"; the row requires that each is
        // searched separately.
        QTest::newRow("across name and description") << "basics<p>" << false;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(bool, shown);
        QCOMPARE(CourseSearch::Matches(query, "algebra basics", "<p>verses</p>"), shown);
    }
};

QTEST_MAIN(TestCourseSearch)
#include "tst_course_search.moc"
