/*
 * Checks how course descriptions in JSON are turned into segments, contents and exams, and how
 * ids, file names and image names are derived on the way. Most tests feed small JSON texts to Read
 * and compare the resulting Description with a compact string or with single fields; others call
 * the helpers in CourseDesc and Ident directly. Wrongly typed, missing or out-of-range values are
 * expected to become empty or zero rather than to fail. The tables come from the _data slots,
 * which Qt Test pairs by name with the test that fetches their rows, and no state is shared
 * between tests.
 */
#include "core/ident.h"
#include "library/coursedesc.h"

#include <QJsonDocument>
#include <QtTest>

using namespace CourseDesc;

namespace {

// A text that does not parse, or whose outer value is of the other kind, gives an empty result
// without an error. A typo in a test's JSON therefore shows only through the checks that follow.
QJsonArray array(const char *json) { return QJsonDocument::fromJson(json).array(); }
QJsonObject object(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The page as the builder lays it out: top-level contents, then each segment with its
// contents, each content as "number name:type".
QString layout(const Description &d)
{
    // The type is printed as its number: 0 for video and audio, 1 for text and downloads, 2 for
    // exams.
    auto item = [](const Content &c) { return QString("%1 %2:%3").arg(c.number).arg(c.name).arg(int(c.type)); };
    QStringList parts;
    // A negative segment marks a content that stands before the first shown segment.
    for (const Content &c : d.contents) {
        if (c.segment < 0)
            parts << item(c);
    }
    // Segments refer to their contents only through c.segment, so each pass picks out the contents
    // holding index s. A segment without contents is still printed, as "[T:]".
    for (int s = 0; s < d.segments.size(); ++s) {
        QStringList in;
        for (const Content &c : d.contents) {
            if (c.segment == s)
                in << item(c);
        }
        parts << "[" + d.segments[s].name + ":" + (in.isEmpty() ? QString() : " " + in.join("; ")) + "]";
    }
    return parts.join("; ");
}

} // namespace

// Each slot without the _data suffix is a test; where a _data slot of the same name exists, the
// test runs once per row.
class TestCourseDescription : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // The count of numbers given out, which can exceed the count of contents because records
        // of unknown type take a number too.
        QTest::addColumn<int>("numbered");

        // Hiding B does not end A, so t is still filed under A instead of moving to the top level.
        QTest::newRow("hidden segment leaves contents in the previous one")
            << QByteArray(R"([{"type":"seg","stat":1,"name":"A"},
                 {"type":"vid","stat":1,"name":"v","cdn":[1]},
                 {"type":"seg","stat":0,"name":"B"},
                 {"type":"txt","stat":1,"name":"t"}])")
            << "[A: 1 v:0; 2 t:1]" << 2;
        // The pdf takes number 2 and leaves a gap, so b is number 3 although it is only the second
        // content.
        QTest::newRow("unknown type takes a number and shows nothing")
            << QByteArray(R"([{"type":"vid","stat":1,"name":"a","cdn":[1]},
                 {"type":"pdf","stat":1,"name":"x"},
                 {"type":"vid","stat":1,"name":"b","cdn":[1]}])")
            << "1 a:0; 3 b:0" << 3;
        // The two unknown records use up 1 and 2, which is why the exam is number 3.
        QTest::newRow("types are case-sensitive; a non-string type is unknown")
            << QByteArray(R"([{"type":"VID","stat":1,"name":"x","cdn":[1]},
                 {"type":5,"stat":1,"name":"y"},
                 {"type":"exm","stat":1,"name":"e"}])")
            << "3 e:2" << 3;
        // A cdn array has to be present and non-empty; its values do not matter, so [0,0] is shown
        // while [] and the text "1" are not. Downloads need no cdn at all.
        QTest::newRow("media without servers is hidden and takes no number")
            << QByteArray(R"([{"type":"vid","stat":1,"name":"empty","cdn":[]},
                 {"type":"vid","stat":1,"name":"missing"},
                 {"type":"aud","stat":1,"name":"text","cdn":"1"},
                 {"type":"aud","stat":1,"name":"zeros","cdn":[0,0]},
                 {"type":"dls","stat":1,"name":"d"}])")
            << "1 zeros:0; 2 d:1" << 2;
        // The fraction 0.5 reads as 0 and therefore hides, while -1 counts as set. The last record
        // shows that a hidden record of unknown type takes no number.
        QTest::newRow("stat: missing, 0, text and fraction hide; other numbers show")
            << QByteArray(R"([{"type":"txt","name":"missing"},
                 {"type":"txt","stat":0,"name":"zero"},
                 {"type":"txt","stat":"1","name":"text"},
                 {"type":"txt","stat":0.5,"name":"half"},
                 {"type":"txt","stat":-1,"name":"minus"},
                 {"type":"txt","stat":7,"name":"seven"},
                 {"type":"pdf","stat":0,"name":"hidden unknown"}])")
            << "1 minus:1; 2 seven:1" << 2;
        // Numbers run on across segments instead of restarting: a and b take 1 and 2, c in S is 3
        // and d in U is 4. T has no contents but stays in the list.
        QTest::newRow("contents before the first segment stand at the top")
            << QByteArray(R"([{"type":"txt","stat":1,"name":"a"},
                 {"type":"exm","stat":1,"name":"b"},
                 {"type":"seg","stat":1,"name":"S"},
                 {"type":"aud","stat":1,"name":"c","cdn":[2]},
                 {"type":"seg","stat":1,"name":"T"},
                 {"type":"seg","stat":1,"name":"U"},
                 {"type":"txt","stat":1,"name":"d"}])")
            << "1 a:1; 2 b:2; [S: 3 c:0]; [T:]; [U: 4 d:1]" << 4;
        QTest::newRow("a hidden first segment starts nothing")
            << QByteArray(R"([{"type":"seg","stat":0,"name":"S"},{"type":"txt","stat":1,"name":"a"}])")
            << "1 a:1" << 1;
        // The nested array holds a record that would be shown if it were an element itself; it
        // must not be searched for contents.
        QTest::newRow("elements that are not objects count as empty and hidden")
            << QByteArray(R"([5,"vid",null,[{"type":"txt","stat":1}],{"type":"txt","stat":1,"name":"a"}])")
            << "1 a:1" << 1;
        QTest::newRow("empty") << QByteArray("[]") << "" << 0;
    }
    void layout()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        QFETCH(int, numbered);
        const QJsonArray parsed = QJsonDocument::fromJson(data).array();
        // Malformed JSON in a row would parse to an empty array, so only the row that really is
        // "[]" may be empty.
        QVERIFY(!parsed.isEmpty() || data == "[]");
        const Description d = Read(QJsonObject(), parsed);
        // The leading :: reaches the helper at file level; inside the class the plain name means
        // this slot.
        QCOMPARE(::layout(d), expected);
        QCOMPARE(d.numbered, numbered);
        // record is the index in the source array, counting skipped records as well. In the row
        // with the pdf, b has number 3 and record 2.
        for (const Content &c : d.contents)
            QCOMPARE(parsed.at(c.record).toObject().value("name").toString(), c.name);
    }

    // Video and audio share type 0 and are told apart by the audio flag, just as txt and dls share
    // type 1 and differ only in code.
    void types()
    {
        const Description d = Read(QJsonObject(), array(R"([
            {"type":"vid","stat":1,"name":"v","cdn":[1]},{"type":"aud","stat":1,"name":"a","cdn":[1]},
            {"type":"txt","stat":1,"name":"t"},{"type":"dls","stat":1,"name":"d"},
            {"type":"exm","stat":1,"name":"e"}])"));
        QStringList got;
        for (const Content &c : d.contents)
            got << QString("%1 %2 %3").arg(c.code).arg(int(c.type)).arg(c.audio);
        QCOMPARE(got, QStringList({"vid 0 0", "aud 0 1", "txt 1 0", "dls 1 0", "exm 2 0"}));
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("value"); // JSON text of the value, "" for a missing key
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << QByteArray("90500") << 90500;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // The literal 2147483648 does not fit an int, so the value is written as long long and
        // then cast.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
        // Values outside the int range become 0; they are neither clamped nor wrapped. The largest
        // and smallest rows pin the two limits themselves.
        QTest::newRow("above range") << QByteArray("2147483648") << 0;
        QTest::newRow("below range") << QByteArray("-2147483649") << 0;
        QTest::newRow("far above range") << QByteArray("9007199254740993") << 0;
        // A fraction gives 0 instead of being cut to 1. What counts is the value and not its
        // spelling, so 1e3 and 42.0 are integers.
        QTest::newRow("fraction") << QByteArray("1.5") << 0;
        QTest::newRow("integral in exponent form") << QByteArray("1e3") << 1000;
        QTest::newRow("integral with a point") << QByteArray("42.0") << 42;
        QTest::newRow("string of digits") << QByteArray("\"12\"") << 0;
        QTest::newRow("array") << QByteArray("[3]") << 0;
        QTest::newRow("object") << QByteArray("{\"a\":1}") << 0;
        // A JSON true is not a number, so Int gives 0 and Flag gives false; a flag has to be
        // written as a non-zero integer.
        QTest::newRow("true") << QByteArray("true") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("missing") << QByteArray() << 0;
    }
    void integers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const QByteArray doc = value.isEmpty() ? QByteArray("{}") : "{\"k\":" + value + "}";
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(doc, &error).object();
        // Makes sure that a 0 below comes from the value's kind and not from a row that failed to
        // parse.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(Int(o, "k"), expected);
        // Flag follows Int: -7 is true, while 1.5 and "12" are false because both read as 0.
        QCOMPARE(Flag(o, "k"), expected != 0);
        // The same value as the first entry of a pair array.
        const QJsonArray pair = value.isEmpty() ? QJsonArray() : QJsonDocument::fromJson("[" + value + "]").array();
        QCOMPARE(PairAt(pair, 0), expected);
    }

    // A key that is missing or holds another kind of value gives an empty string or array. PairAt
    // likewise gives 0 for an index on either side of the array.
    void strings_and_arrays()
    {
        const QJsonObject o = object(R"({"s":"text","n":5,"z":null,"a":[1,2],"o":{"x":1},"e":""})");
        QCOMPARE(Str(o, "s"), QString("text"));
        QCOMPARE(Str(o, "n"), QString());
        QCOMPARE(Str(o, "z"), QString());
        QCOMPARE(Str(o, "a"), QString());
        QCOMPARE(Str(o, "missing"), QString());
        QCOMPARE(Arr(o, "a").size(), 2);
        QVERIFY(Arr(o, "s").isEmpty());
        QVERIFY(Arr(o, "o").isEmpty());
        QVERIFY(Arr(o, "missing").isEmpty());
        QCOMPARE(PairAt(Arr(o, "a"), 1), 2);
        QCOMPARE(PairAt(Arr(o, "a"), 2), 0);
        QCOMPARE(PairAt(Arr(o, "a"), -1), 0);
    }

    void durations_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("seconds");
        // Media times are in milliseconds and whole seconds are kept without rounding: 90500 gives
        // 90 and 999 gives 0.
        QTest::newRow("video ms truncated") << QByteArray(R"({"type":"vid","time":90500})") << 90;
        QTest::newRow("video 0") << QByteArray(R"({"type":"vid","time":0})") << 0;
        QTest::newRow("video under a second") << QByteArray(R"({"type":"vid","time":999})") << 0;
        QTest::newRow("audio largest") << QByteArray(R"({"type":"aud","time":2147483647})") << 2147483;
        // The fraction already reads as 0 before the division, so the result is 0 and not 61.
        QTest::newRow("audio fraction") << QByteArray(R"({"type":"aud","time":61000.5})") << 0;
        QTest::newRow("video as text") << QByteArray(R"({"type":"vid","time":"90500"})") << 0;
        QTest::newRow("video negative") << QByteArray(R"({"type":"vid","time":-5000})") << 0;
        // Text, download and exam times are in minutes, so 3 becomes 180 seconds.
        QTest::newRow("text minutes") << QByteArray(R"({"type":"txt","time":3})") << 180;
        QTest::newRow("download text minutes") << QByteArray(R"({"type":"dls","time":2})") << 120;
        // 40,000,000 minutes are 2,400,000,000 seconds, more than an int holds, and the result
        // stops at the largest int instead of wrapping to a negative number.
        QTest::newRow("text beyond int seconds") << QByteArray(R"({"type":"txt","time":40000000})") << 2147483647;
        // An exam's limit comes from its nested exam object; the next two rows show that a time
        // outside it, or an exam that is not an object, gives 0.
        QTest::newRow("exam limit") << QByteArray(R"({"type":"exm","exam":{"time":45}})") << 2700;
        QTest::newRow("exam time outside exam") << QByteArray(R"({"type":"exm","time":45})") << 0;
        QTest::newRow("exam not an object") << QByteArray(R"({"type":"exm","exam":[45]})") << 0;
    }
    void durations()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, seconds);
        QJsonObject o = QJsonDocument::fromJson(record).object();
        // A record without stat, or media without cdn, would be left out, and there would be no
        // content to read the duration from.
        o["stat"] = 1;
        o["cdn"] = QJsonArray{1};
        const Description d = Read(QJsonObject(), QJsonArray{o});
        QCOMPARE(d.contents.size(), 1);
        QCOMPARE(d.contents[0].duration, seconds);
    }

    void media_files_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("mask");
        // The low file is used only if the second size is non-zero. With one size there is no low
        // file, so asking for it still gives the full name, size and mask.
        QTest::newRow("one size entry: full file even with vlow")
            << QByteArray(R"({"_id":"5f1a2b3c4d5e6f708192a3b4","size":[1000],"cdn":[3]})") << true
            << "5f1a2b3c4d5e6f708192a3b4.tarn" << 1000 << 3;
        QTest::newRow("upper-case id names a lower-case file")
            << QByteArray(R"({"_id":"5F1A2B3C4D5E6F708192A3B4","size":[1000,400],"cdn":[1,6]})") << false
            << "5f1a2b3c4d5e6f708192a3b4.tarn" << 1000 << 1;
        // Entry 1 of size and cdn belongs to the low file, so the size changes to 400 and the mask
        // to 6 together with the name.
        QTest::newRow("low-complexity file with its own size and mask")
            << QByteArray(R"({"_id":"5F1A2B3C4D5E6F708192A3B4","size":[1000,400],"cdn":[1,6]})") << true
            << "5f1a2b3c4d5e6f708192a3b4L.tarn" << 400 << 6;
        // The mask falls back along with the size: it is 1 from the first entry, not 6 from the
        // second.
        QTest::newRow("second size 0")
            << QByteArray(R"({"_id":"00000000000000000000000a","size":[1000,0],"cdn":[1,6]})") << true
            << "00000000000000000000000a.tarn" << 1000 << 1;
        // The low file exists by its size, but its mask entry is missing and reads as 0. The first
        // entry's 5 is not borrowed; mask 0 stands for server 0, as the servers test shows.
        QTest::newRow("one server mask for a low file")
            << QByteArray(R"({"_id":"00000000000000000000000a","size":[1000,400],"cdn":[5]})") << true
            << "00000000000000000000000aL.tarn" << 400 << 0;
        QTest::newRow("separators in the id are skipped")
            << QByteArray(R"({"_id":"5f1a2b3c-4d5e-6f70-8192-a3b4","size":[9],"cdn":[1]})") << false
            << "5f1a2b3c4d5e6f708192a3b4.tarn" << 9 << 1;
        // Without a hex digit there is nothing to build a name from. The name is empty, with no
        // bare suffix, while size and mask are still filled in.
        QTest::newRow("id without digits has no file")
            << QByteArray(R"({"_id":"../../x","size":[9],"cdn":[1]})") << false << "" << 9 << 1;
        QTest::newRow("id that is not a string has no file")
            << QByteArray(R"({"_id":1234,"size":[9],"cdn":[1]})") << false << "" << 9 << 1;
        // File names are built from whole bytes, so of the three digits only ab is left. The size
        // as text and the fractional mask both read as 0.
        QTest::newRow("last odd digit dropped")
            << QByteArray(R"({"_id":"abc","size":["9"],"cdn":[1.5]})") << false << "ab.tarn" << 0 << 0;
    }
    void media_files()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, low);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, mask);
        QJsonObject o = QJsonDocument::fromJson(record).object();
        o["type"] = "vid";
        o["stat"] = 1;
        const Description d = Read(QJsonObject(), QJsonArray{o});
        QCOMPARE(d.contents.size(), 1);
        const MediaFile file = d.contents[0].File(low);
        QCOMPARE(file.name, name);
        QCOMPARE(file.size, size);
        QCOMPARE(file.mask, mask);
        // L is not a hex digit, so an id can never end in it and the suffix alone tells the two
        // variants apart.
        QCOMPARE(file.variant == Ident::Variant::Low, name.endsWith("L.tarn"));
        // IsSafeName refuses an empty string, so the records without a file have to be exempted
        // here.
        QVERIFY(name.isEmpty() || Ident::IsSafeName(file.name));
    }

    void media_fields()
    {
        const Description d = Read(QJsonObject(), array(R"([{"type":"aud","stat":1,"_id":"0102",
            "name":"Lecture ONE","desc":"<P>Intro</P>","img":"cover.jpg","size":[10,20],"cdn":[1023,0],
            "items":[{"name":"Start","time":0},{"name":"Middle","time":60},{"name":"Half","time":1.5},7]}])"));
        QCOMPARE(d.contents.size(), 1);
        const Content &c = d.contents[0];
        QVERIFY(c.audio);
        QCOMPARE(c.id, QByteArray("\x01\x02"));
        QCOMPARE(c.name, QString("Lecture ONE"));
        // The search fields are lower-case copies; name and desc keep the case and markup they
        // were written with.
        QCOMPARE(c.searchName, QString("lecture one"));
        QCOMPARE(c.desc, QString("<P>Intro</P>"));
        QCOMPARE(c.searchDesc, QString("<p>intro</p>"));
        QCOMPARE(c.img, QString("cover.jpg"));
        // The extra parentheses keep the comma in std::array<int, 2> from being taken as a
        // separator between macro arguments.
        QCOMPARE(c.sizes, (std::array<int, 2>{{10, 20}}));
        QCOMPARE(c.masks, (std::array<int, 2>{{1023, 0}}));
        QStringList chapters;
        for (const Chapter &m : c.chapters)
            chapters << QString("%1@%2").arg(m.name).arg(m.time);
        // A fractional time reads as 0. The element 7 is not an object but still gives an empty
        // chapter, so the chapters match the items one for one.
        QCOMPARE(chapters, QStringList({"Start@0", "Middle@60", "Half@0", "@0"}));
        QCOMPARE(c.FileName(Ident::Variant::Full), QString("0102.tarn"));
        QCOMPARE(c.FileName(Ident::Variant::Low), QString("0102L.tarn"));
    }

    void servers_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QVector<int>>("servers");
        // Bit n of the mask stands for server n, with n from 0 to 9. A mask of 0 or below names no
        // bit and falls back to server 0.
        QTest::newRow("0 is server 0") << 0 << QVector<int>{0};
        QTest::newRow("negative is server 0") << -3 << QVector<int>{0};
        QTest::newRow("1") << 1 << QVector<int>{0};
        QTest::newRow("4, 7 and 9") << ((1 << 4) | (1 << 7) | (1 << 9)) << QVector<int>{4, 7, 9};
        // The fallback does not apply to a positive mask: with only bit 10 set the list is empty.
        QTest::newRow("bits above 9 name no server") << (1 << 10) << QVector<int>{};
        QTest::newRow("all") << 0x7fffffff << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void servers()
    {
        QFETCH(int, mask);
        QFETCH(QVector<int>, servers);
        QCOMPARE(Ident::Servers(mask), servers);
    }

    void hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("normal");
        QTest::newRow("24 digits") << "5f1a2b3c4d5e6f708192a3b4"
                                   << QByteArray::fromHex("5f1a2b3c4d5e6f708192a3b4") << "5f1a2b3c4d5e6f708192a3b4";
        QTest::newRow("upper case") << "ABCDEF" << QByteArray("\xab\xcd\xef") << "abcdef";
        // The hex digits left are a, b, c, 0 and 1, as x is not one. They pair up to ab and c0,
        // and the single 1 is dropped.
        QTest::newRow("others skipped") << "a-b c\n0x1" << QByteArray("\xab\xc0") << "abc0";
        QTest::newRow("odd count") << "abc" << QByteArray("\xab") << "ab";
        QTest::newRow("no digits") << "zz/..!" << QByteArray() << "";
        // These characters are digits to Unicode but not hex digits in ASCII, so a general digit
        // test would be too wide here.
        QTest::newRow("non-ASCII digits skipped") << QString::fromUtf8("١٢ab") << QByteArray("\xab") << "ab";
        QTest::newRow("empty") << "" << QByteArray() << "";
    }
    void hex()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, normal);
        QCOMPARE(Ident::FromHex(text), bytes);
        QCOMPARE(Ident::ToHex(bytes), normal);
        // Normal has to agree with going to bytes and back, which lowers the case and drops both
        // the separators and an odd last digit.
        QCOMPARE(Ident::Normal(text), normal);
    }

    void safe_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.png" << true;
        QTest::newRow("spaces and dots") << "cover image.v2.jpg" << true;
        QTest::newRow("non-ASCII") << QString::fromUtf8("تصویر.webp") << true;
        QTest::newRow("leading dot") << ".png" << true;
        // 251 letters and the 4 of ".png" make exactly 255 bytes, the longest name accepted; the
        // row with 252 letters is one over.
        QTest::newRow("255 bytes") << QString(251, 'a') + ".png" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent") << "../x.png" << false;
        QTest::newRow("parent inside") << "a/../../b.png" << false;
        // Two dots in a row are refused anywhere in a name, even where they are no path component.
        QTest::newRow("dot dot in a name") << "a..png" << false;
        QTest::newRow("sub-folder") << "sub/a.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("back slash") << "..\\x.png" << false;
        QTest::newRow("back slash alone") << "a\\b.png" << false;
        QTest::newRow("drive") << "C:x.png" << false;
        QTest::newRow("new line") << "a\nb.png" << false;
        QTest::newRow("tab") << "a\tb.png" << false;
        // Put together from parts because a C string literal would end at the zero character.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("delete") << QString("a") + QChar(0x7f) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) << false;
        // The characters ?, # and % have a meaning of their own in a URL, where a name containing
        // them could stand for something else.
        QTest::newRow("query") << "a.png?x=1" << false;
        QTest::newRow("fragment") << "a.png#x" << false;
        QTest::newRow("escaped dots") << "%2e%2e" << false;
        QTest::newRow("256 bytes") << QString(252, 'a') + ".png" << false;
        // The limit counts UTF-8 bytes, not characters: 128 letters of 2 bytes each make 256.
        QTest::newRow("multi-byte over 255") << QString(128, QChar(0x0627)) << false;
    }
    void safe_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(Ident::IsSafeName(name), safe);
    }

    void image_folder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The replacement works on plain text and knows nothing of markup or word ends, so the
        // start of /imgur is replaced as well.
        QTest::newRow("source and word") << "<p><img src=\"/img/p.png\"/> see /imgur</p>"
                                         << "<p><img src=\"/c/data/p.png\"/> see /c/dataur</p>";
        // Each occurrence is replaced once, including those that directly follow one another.
        QTest::newRow("repeated") << "/img/img/img" << "/c/data/c/data/c/data";
        QTest::newRow("case-sensitive") << "/IMG/p.png /Img" << "/IMG/p.png /Img";
        QTest::newRow("not without slash") << "img/p.png" << "img/p.png";
        QTest::newRow("empty") << "" << "";
    }
    void image_folder()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(WithImageFolder(text, "/c/data"), expected);

        QJsonObject record{{"type", "txt"}, {"stat", 1}, {"text", text}};
        // The third argument holds the image folder and the user record. value(0) gives a default
        // content if the list is empty, so a dropped record shows up as a failed comparison and
        // not as an access out of range.
        QCOMPARE(Read(QJsonObject(), QJsonArray{record}, {"/c/data", {}}).contents.value(0).text, expected);
        // Without a folder the text must come through unchanged.
        QCOMPARE(Read(QJsonObject(), QJsonArray{record}).contents.value(0).text, text);
    }

    void prerequisites_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected"); // "number<prerequisite number" per content, 0 = none
        // Exam 2 is linked to by everything up to and including exam 4, which then takes its
        // place. Segments do not break the chain, and exam 6 with preq 0 does not replace exam 4,
        // so content 7 is still linked to 4.
        QTest::newRow("across segments, replaced by later prerequisite")
            << QByteArray(R"([{"type":"vid","stat":1,"cdn":[1]},
                 {"type":"exm","stat":1,"exam":{"preq":1}},
                 {"type":"seg","stat":1,"name":"S"},
                 {"type":"txt","stat":1},
                 {"type":"exm","stat":1,"exam":{"preq":2}},
                 {"type":"seg","stat":1,"name":"T"},
                 {"type":"aud","stat":1,"cdn":[1]},
                 {"type":"exm","stat":1,"exam":{"preq":0}},
                 {"type":"txt","stat":1}])")
            << "1<0 2<0 3<2 4<2 5<4 6<4 7<4";
        // The first exam is hidden and the other two have a preq that reads as 0, so the text has
        // nothing to wait for.
        QTest::newRow("hidden or non-numeric preq links nothing")
            << QByteArray(R"([{"type":"exm","stat":0,"exam":{"preq":1}},
                 {"type":"exm","stat":1,"exam":{"preq":"1"}},
                 {"type":"exm","stat":1,"exam":{"preq":0.5}},
                 {"type":"txt","stat":1}])")
            << "1<0 2<0 3<0";
        // Any non-zero integer sets preq, -1 included. The unknown record takes number 2, so the
        // text is number 3 and is linked to exam 1.
        QTest::newRow("an unknown record between keeps the link")
            << QByteArray(R"([{"type":"exm","stat":1,"exam":{"preq":-1}},
                 {"type":"zzz","stat":1},
                 {"type":"txt","stat":1}])")
            << "1<0 3<1";
    }
    void prerequisites()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        const Description d = Read(QJsonObject(), QJsonDocument::fromJson(data).array());
        QStringList got;
        for (const Content &c : d.contents) {
            // prerequisite is an index into contents, with a negative value for none. It is turned
            // into the exam's number for the comparison, as the two differ: index 0 is number 1
            // here.
            const int p = c.prerequisite;
            QVERIFY(p < d.contents.size());
            if (p >= 0)
                QCOMPARE(d.contents[p].type, Exam);
            got << QString("%1<%2").arg(c.number).arg(p < 0 ? 0 : d.contents[p].number);
        }
        QCOMPARE(got.join(' '), expected);
    }

    void exam_fields()
    {
        // The listed id is in lower case while the exam below writes it in upper case, and they
        // have to match. The number 7 in the list must do no harm.
        const QJsonObject user = object(R"({"exams":["0a0b0c0d0e0f101112131415", 7]})");
        const Description d = Read(QJsonObject(), array(R"([
            {"type":"exm","stat":1,"_id":"0A0B0C0D0E0F101112131415","name":"Final",
             "exam":{"time":30,"mark":70,"wait":90.5,"preq":3,"online":"1"},
             "items":[
               {"_id":"aaaaaaaaaaaaaaaaaaaaaaaa","desc":"<b>Q1</b>","img":"q1.png","opts":["yes","no",3,"maybe","five"]},
               {"_id":"bbbbbbbbbbbbbbbbbbbbbbbb","desc":"Q2","img":"../q2.png","opts":"yes"},
               "not an object"]},
            {"type":"exm","stat":1,"_id":"ffffffffffffffffffffffff","exam":{"online":1}}])"),
                                   {QString(), user});
        QCOMPARE(d.contents.size(), 2);
        const Content &e = d.contents[0];
        QCOMPARE(e.exam.time, 30);
        QCOMPARE(e.exam.mark, 70);
        // The fraction 90.5 reads as 0, and online given as the text "1" reads as not set, by the
        // same rules as Int and Flag.
        QCOMPARE(e.exam.wait, 0);
        QVERIFY(e.exam.preq);
        QVERIFY(!e.exam.online);
        QVERIFY(e.passed);
        QCOMPARE(e.duration, 1800);
        // The element that is not an object still gives a question, an empty one, so questions
        // keep their positions.
        QCOMPARE(e.questions.size(), 3);
        QCOMPARE(e.questions[0].id, QByteArray(12, '\xaa'));
        QCOMPARE(e.questions[0].desc, QString("<b>Q1</b>"));
        QCOMPARE(e.questions[0].img, QString("q1.png"));
        // The option that is not text becomes an empty string instead of being left out; otherwise
        // maybe and five would move up by one place.
        QCOMPARE(e.questions[0].opts, QStringList({"yes", "no", "", "maybe", "five"}));
        QCOMPARE(e.questions[1].img, QString());
        QVERIFY(e.questions[1].opts.isEmpty());
        QVERIFY(e.questions[2].id.isEmpty());
        // A refused image name is cleared in the question and reported here, so the caller can
        // tell it from a question without an image.
        QCOMPARE(d.rejected, QStringList({"../q2.png"}));

        const Content &f = d.contents[1];
        QVERIFY(f.exam.online);
        QVERIFY(!f.exam.preq);
        QVERIFY(!f.passed);
        QVERIFY(f.questions.isEmpty());
    }

    void passed_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("passed");
        QTest::newRow("listed") << QByteArray(R"({"exams":["0a0b"]})") << "0a0b" << true;
        // The id is normalized before the lookup; the next row shows that a list entry in upper
        // case is found as well.
        QTest::newRow("listed in lower case, written in upper") << QByteArray(R"({"exams":["0a0b"]})") << "0A0B" << true;
        QTest::newRow("listed as written") << QByteArray(R"({"exams":["0A0B"]})") << "0A0B" << true;
        QTest::newRow("other exam") << QByteArray(R"({"exams":["0a0c"]})") << "0a0b" << false;
        QTest::newRow("exams not an array") << QByteArray(R"({"exams":"0a0b"})") << "0a0b" << false;
        QTest::newRow("empty record") << QByteArray("{}") << "0a0b" << false;
        // The id zz has no hex digits and normalizes to an empty string, which must not count as
        // equal to the empty entry in the list.
        QTest::newRow("id without digits matches no empty entry") << QByteArray(R"({"exams":[""]})") << "zz" << false;
    }
    void passed()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, id);
        QFETCH(bool, passed);
        QCOMPARE(Passed(QJsonDocument::fromJson(user).object(), id), passed);
    }

    void info()
    {
        // This overload takes the raw JSON texts and parses them itself. The unknown key extra is
        // ignored.
        const Description d = Read(QByteArray(R"({"_id":"5F1A2B3C4D5E6F708192A3B4","name":"Physics I",
                                                  "desc":"<B>Waves</B>","img":"course.png","extra":[1]})"),
                                   QByteArray("[]"));
        QCOMPARE(d.info.id, QByteArray::fromHex("5f1a2b3c4d5e6f708192a3b4"));
        QCOMPARE(d.info.name, QString("Physics I"));
        QCOMPARE(d.info.searchName, QString("physics i"));
        QCOMPARE(d.info.desc, QString("<B>Waves</B>"));
        QCOMPARE(d.info.searchDesc, QString("<b>waves</b>"));
        QCOMPARE(d.info.img, QString("course.png"));
        QVERIFY(d.rejected.isEmpty());

        QStringList rejected;
        // A refused image name leaves img empty and is added to the caller's list, while a name of
        // the wrong kind just becomes empty.
        const Info hostile = ReadInfo(object(R"({"img":"/etc/shadow","name":5})"), &rejected);
        QCOMPARE(hostile.img, QString());
        QCOMPARE(hostile.name, QString());
        QCOMPARE(rejected, QStringList({"/etc/shadow"}));
    }

    // Segments hold name and desc exactly as written, and record gives their place in the source
    // array.
    void segments_keep_their_case()
    {
        const Description d = Read(QJsonObject(), array(R"([{"type":"seg","stat":1,"name":"Part ONE","desc":"<I>x</I>"}])"));
        QCOMPARE(d.segments.size(), 1);
        QCOMPARE(d.segments[0].name, QString("Part ONE"));
        QCOMPARE(d.segments[0].desc, QString("<I>x</I>"));
        QCOMPARE(d.segments[0].record, 0);
    }

    void unparsable_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty texts") << QByteArray() << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"name\":\"A") << QByteArray("[{\"type\":\"txt\",\"stat\":1}");
        // Both texts are valid JSON but have the wrong outer kind: an array where an object is
        // expected, and the other way round.
        QTest::newRow("swapped kinds") << QByteArray(R"([{"name":"A"}])") << QByteArray(R"({"type":"txt","stat":1})");
        QTest::newRow("scalars") << QByteArray("null") << QByteArray("5");
        // The lengths are given because the first text contains a zero byte, at which a plain C
        // string would end.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01", 4) << QByteArray("\x89PNG\r\n\x1a\n", 8);
        // The valid beginning must not be used: anything after the outer value makes the whole
        // text unreadable.
        QTest::newRow("trailing garbage") << QByteArray(R"({"name":"A"} x)") << QByteArray(R"([{"type":"txt","stat":1}] ])");
        QTest::newRow("nested beyond the parser's limit") << QByteArray(100000, '{') << QByteArray(100000, '[');
    }
    void unparsable()
    {
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, data);
        const Description d = Read(info, data);
        QCOMPARE(d.info.name, QString());
        QVERIFY(d.info.id.isEmpty());
        QVERIFY(d.segments.isEmpty());
        QVERIFY(d.contents.isEmpty());
        QCOMPARE(d.numbered, 0);
    }

    void every_prefix_reads_without_harm()
    {
        const QByteArray data = R"([{"type":"seg","stat":1,"name":"S"},{"type":"vid","stat":1,"cdn":[1],"_id":"01",)"
                                R"("items":[{"name":"c","time":5}],"size":[5,0]},{"type":"exm","stat":1,"exam":{"preq":1},)"
                                R"("items":[{"_id":"02","opts":["a","b"]}]},{"type":"txt","stat":1,"text":"/img/a.png"}])";
        // The full text has to give its 3 contents first; otherwise the empty results in the loop
        // could come from a mistake in the sample.
        QCOMPARE(Read(QByteArray(), data).contents.size(), 3);
        // Every proper prefix, the empty one included, lacks the closing bracket of the outer
        // array, so nothing may be read from it.
        for (int n = 0; n < data.size(); ++n) {
            const Description d = Read(QByteArray(), data.left(n), {"/c/data", {}});
            // The message gives the prefix length, which is what is needed to repeat a failure.
            QVERIFY2(d.contents.isEmpty() && d.segments.isEmpty(), qPrintable(QString::number(n)));
            QVERIFY(Images(ArrayOf(data.left(n))).names.isEmpty());
        }
    }

    void images_at_every_depth()
    {
        const QJsonArray data = array(R"([
            {"type":"aud","img":"a.png","imgs":["a1.png","a2.png"],
             "items":[{"name":"ch","img":"ch.png"},
                      {"items":[{"items":[{"imgs":["deep.png"]}],"img":"mid.png"}],"imgs":["ch2.png"]}]},
            {"type":"exm","stat":0,"items":[{"img":"q.png","opts":["x"]},{"img":"../../etc/passwd"}]},
            {"type":"txt","imgs":["a.png",5,"",null,"sub/x.png","t.png"]},
            "not an object",
            {"img":7,"imgs":"one.png","items":"no"},
            {"items":[]}])");
        const ImageList list = Images(data);
        // Names come out depth first: the items of a record, then its img, then its imgs. In the
        // first record deep.png therefore comes before mid.png, and ch2.png before the record's
        // own a.png. Duplicates stay in the list, and hidden records are searched too.
        QCOMPARE(list.names, QStringList({"ch.png", "deep.png", "mid.png", "ch2.png", "a.png", "a1.png", "a2.png",
                                          "q.png", "a.png", "t.png"}));
        // Numbers, null and empty strings are passed over without a report; only non-empty names
        // that are refused appear here.
        QCOMPARE(list.rejected, QStringList({"../../etc/passwd", "sub/x.png"}));
    }

    void images_deeply_nested()
    {
        // As deep as the JSON parser allows; every level names one image.
        const int depth = 500;
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += "[{\"img\":\"i" + QByteArray::number(i) + ".png\",\"items\":";
        text += "[]";
        for (int i = 0; i < depth; ++i)
            text += "}]";
        QJsonParseError error;
        const QJsonArray data = QJsonDocument::fromJson(text, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const ImageList list = Images(data);
        QCOMPARE(list.names.size(), depth);
        // The items of a record are listed before its own image, so the innermost name comes first
        // and the outermost last.
        QCOMPARE(list.names.first(), QString("i%1.png").arg(depth - 1));
        QCOMPARE(list.names.last(), QString("i0.png"));
    }

    void hostile_names_in_contents()
    {
        // The raw string leaves the double backslash to JSON, which reads it as a single one; the
        // expected string further down is the same text with C++ escaping.
        const Description d = Read(object(R"({"img":"..\\cover.png"})"), array(R"([
            {"type":"vid","stat":1,"cdn":[1],"img":"/tmp/x.png"},
            {"type":"aud","stat":1,"cdn":[1],"img":"ok.png"}])"));
        QCOMPARE(d.info.img, QString());
        // A refused image name costs a content only its image; the content itself stays in the
        // list.
        QCOMPARE(d.contents.size(), 2);
        QCOMPARE(d.contents[0].img, QString());
        QCOMPARE(d.contents[1].img, QString("ok.png"));
        // The course's own image is reported before those of the contents, so the order of this
        // list is fixed.
        QCOMPARE(d.rejected, QStringList({"..\\cover.png", "/tmp/x.png"}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCourseDescription)
#include "tst_course_description.moc"
