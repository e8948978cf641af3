/*
 * Checks the Captions functions by giving them WebVTT and SubRip input and comparing what comes
 * back. Qt Test runs each slot once per row of the slot whose name adds "_data", and slots without
 * one run once. Parsing is checked by flattening a track into one line of text, so times, order
 * and wording are compared together, while refused input must give an exact error message and no
 * cues. Further slots cover the size limits, reading from disk, the cues showing at a moment, and
 * the choice of a track from a list. No state is shared between slots.
 */
#include "captions/captions.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A track as "start-end:text" items joined by " | ", newlines in texts shown as "/".
QString shown(const Captions::Track &t)
{
    QStringList items;
    // The text is copied before the replacement, since replace() edits in place and the cue is
    // const. Times are printed in milliseconds, so a cue from 1 s to 2 s reads "1000-2000:text".
    for (const Captions::Cue &c : t.cues)
        items << QString::number(c.start) + "-" + QString::number(c.end) + ":" + QString(c.text).replace('\n', '/');
    return items.join(" | ");
}

// The blank line after the signature ends the header, so a body may open directly with a timing
// line, a cue identifier or a NOTE block.
QByteArray vtt(const QByteArray &body)
{
    return "WEBVTT\n\n" + body;
}

// `n` cues of one second each, in WebVTT.
QByteArray manyCues(int n)
{
    QByteArray out = "WEBVTT\n\n";
    // A cue takes 33 bytes while hours have two digits: 29 for the timing line, 4 for the text and
    // line ends. 40 leaves some room.
    out.reserve(n * 40);
    for (int i = 0; i < n; ++i) {
        const int s = i;
        // Each place marker occurs twice, and arg() fills both, so start and end share hours,
        // minutes and seconds. Cue 3725 becomes 01:02:05.000 to 01:02:05.500. Starts lie 1000 ms
        // apart and cues never overlap.
        out += QString("%1:%2:%3.000 --> %1:%2:%3.500\nc\n\n")
                   .arg(s / 3600, 2, 10, QChar('0'))
                   .arg(s / 60 % 60, 2, 10, QChar('0'))
                   .arg(s % 60, 2, 10, QChar('0'))
                   .toLatin1();
    }
    return out;
}

Captions::Listed listed(const QString &lang)
{
    // The values are matched to members by position, so reordering the members of Listed would mix
    // them up. "en" gives "en", "en name" and "en.vtt".
    return Captions::Listed{lang, lang + " name", lang + ".vtt"};
}

} // namespace

// Lets this vector type travel through a test table as a QVariant. The macro has to stand at
// global scope, outside the namespace above, and before the slots that use the type.
Q_DECLARE_METATYPE(QVector<Captions::Listed>)

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw file bytes with the flattened track expected from them. Every input here
    // must be accepted, even where some of its cues are skipped.
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cues");

        // Markup of WebVTT
        QTest::newRow("vtt bold, italics, underline")
            << vtt("00:00:01.000 --> 00:00:02.000\nA <b>bold</b>, <i>it</i> and <u>under</u>\n")
            << "1000-2000:A bold, it and under";
        QTest::newRow("vtt voice span and class span")
            << vtt("00:01.000 --> 00:02.500\n<v Ann Lee>Hello <c.yellow.bg_blue>there</c></v>\n")
            << "1000-2500:Hello there";
        // The inner timestamp neither splits the cue nor shows as text, and the ruby reading
        // stays, joined straight to its base character.
        QTest::newRow("vtt voice without closing tag, ruby and timestamps")
            << vtt("00:01.000 --> 00:02.000\n<v.loud Bob>one <00:01.500>two <ruby>三<rt>san</rt></ruby>\n")
            << "1000-2000:one two 三san";
        QTest::newRow("vtt entities")
            << vtt("00:01.000 --> 00:02.000\nTom &amp; Jerry &lt;3 &gt; x\n")
            << "1000-2000:Tom & Jerry <3 > x";
        // Guards the order of work: tags have to go before entities are decoded. The other way
        // round, the decoded <b> would be taken for markup and vanish.
        QTest::newRow("vtt escaped tag stays text")
            << vtt("00:01.000 --> 00:02.000\n&lt;b&gt; is bold\n")
            << "1000-2000:<b> is bold";
        QTest::newRow("vtt cue settings and identifiers dropped")
            << vtt("intro\n00:00:01.000 --> 00:00:02.000 line:0 position:10% align:start size:50%\nTop\n")
            << "1000-2000:Top";
        QTest::newRow("vtt two lines, header text, NOTE block")
            << QByteArray("WEBVTT - a course\n\nNOTE written by hand\n\n00:01.000 --> 00:02.000\nfirst\nsecond\n")
            << "1000-2000:first/second";
        // 1 h 2 min 3.004 s is 3600 + 120 + 3 seconds plus 4 ms, which makes 3723004.
        QTest::newRow("vtt hours past one")
            << vtt("01:02:03.004 --> 01:02:04.000\nlate\n")
            << "3723004-3724000:late";
        QTest::newRow("vtt Farsi text")
            << vtt("00:01.000 --> 00:02.000\nسلام <b>دنیا</b>\n")
            << "1000-2000:سلام دنیا";

        // Order and overlaps
        QTest::newRow("vtt cues out of order come sorted, ties keep file order")
            << vtt("00:05.000 --> 00:06.000\nlast\n\n00:01.000 --> 00:09.000\nlong\n\n"
                   "00:01.000 --> 00:02.000\nshort\n")
            << "1000-9000:long | 1000-2000:short | 5000-6000:last";

        // Bad times
        QTest::newRow("vtt end before start skipped, neighbours kept")
            << vtt("00:01.000 --> 00:02.000\na\n\n00:05.000 --> 00:04.000\nbackwards\n\n"
                   "00:06.000 --> 00:07.000\nb\n")
            << "1000-2000:a | 6000-7000:b";
        // Here no later cue follows the bad one, so skipping must also work at the end of the
        // input.
        QTest::newRow("vtt last cue ends before it starts")
            << vtt("00:01.000 --> 00:02.000\na\n\n00:05.000 --> 00:04.000\nbackwards\n")
            << "1000-2000:a";
        // With an end that is itself not shown, as the rows of at_data expect, a cue whose start
        // equals its end would cover no moment at all.
        QTest::newRow("vtt zero length skipped")
            << vtt("00:01.000 --> 00:01.000\nnothing\n\n00:02.000 --> 00:03.000\nb\n")
            << "2000-3000:b";
        // The sign has to count: if it were merely ignored, this cue would come out as 3000-4000
        // instead of being skipped.
        QTest::newRow("vtt negative start skipped")
            << vtt("-00:00:03.000 --> 00:00:04.000\nneg\n\n00:00:05.000 --> 00:00:06.000\nb\n")
            << "5000-6000:b";
        QTest::newRow("srt end before start skipped")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\na\n\n2\n00:00:04,000 --> 00:00:03,000\nbad\n\n"
                          "3\n00:00:05,000 --> 00:00:06,000\nb\n")
            << "1000-2000:a | 5000-6000:b";
        // The hour count itself fits in 64 bits, but in milliseconds it is about 2.4e23, far above
        // the signed limit of about 9.2e18. Parsing the digits successfully is therefore not
        // enough to accept the time.
        QTest::newRow("srt hours past any media skipped")
            << QByteArray("1\n66666666666666600:00:00,000 --> 00:00:09,000\nhuge\n\n"
                          "2\n00:00:05,000 --> 00:00:06,000\nb\n")
            << "5000-6000:b";
        QTest::newRow("vtt hours past any media skipped")
            << vtt("66666666666666600:00:00.000 --> 00:00:09.000\nhuge\n\n00:05.000 --> 00:06.000\nb\n")
            << "5000-6000:b";
        QTest::newRow("srt negative start skipped")
            << QByteArray("1\n-00:00:01,000 --> 00:00:02,000\nneg\n\n2\n00:00:05,000 --> 00:00:06,000\nb\n")
            << "5000-6000:b";

        // Byte-order mark and line ends
        QTest::newRow("vtt with BOM and CRLF")
            << QByteArray("\xEF\xBB\xBFWEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\none\r\ntwo\r\n\r\n"
                          "00:03.000 --> 00:04.000\r\nthree\r\n")
            << "1000-2000:one/two | 3000-4000:three";
        // The literal is split after the byte-order mark because a hex escape takes in every hex
        // digit that follows, so the cue number 1 would become part of \xBF. The row above needs
        // no split, as W is not a hex digit.
        QTest::newRow("srt with BOM and CRLF")
            << QByteArray("\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\none\r\ntwo\r\n\r\n"
                          "2\r\n00:00:03,000 --> 00:00:04,000\r\nthree\r\n")
            << "1000-2000:one/two | 3000-4000:three";

        // SubRip markup
        QTest::newRow("srt ASS-style overrides")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n{\\i1}slanted{\\i0} and {\\an8}top\n")
            << "1000-2000:slanted and top";
        QTest::newRow("srt font, b, i, u")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n<font color=\"#ff0000\">red</font> <b>b</b> <i>i</i> <u>u</u>\n")
            << "1000-2000:red b i u";
        QTest::newRow("srt unknown tags dropped, a lone < kept")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n<v Bob>hi</v> <span class=\"x\">there</span> 1 < 2\n")
            << "1000-2000:hi there 1 < 2";
        // Unlike the other tags, <br> leaves something behind: a line break, shown as "/".
        QTest::newRow("srt markup the decoder passes on")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\na<br>b <c.x>c</c> <font face=\"Arial\">d</font> "
                          "<x-y>g</x-y> <a href=\"u\">h</a> <s>i</s>\n")
            << "1000-2000:a/b c d g h i";
        QTest::newRow("srt cue numbers are not text")
            << QByteArray("7\n00:00:01,000 --> 00:00:02,000\nseven\n\n8\n00:00:03,000 --> 00:00:04,000\neight\n")
            << "1000-2000:seven | 3000-4000:eight";
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cues);
        const Captions::Track t = Captions::ReadBytes(bytes);
        // Compared first, because a failed QCOMPARE leaves the slot: a refused file then reports
        // its own message rather than a cue mismatch.
        QCOMPARE(t.error, QString());
        QCOMPARE(shown(t), cues);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "Caption File Empty.";
        QTest::newRow("only a BOM and blank lines") << QByteArray("\xEF\xBB\xBF\r\n\n  \n") << "Caption File Empty.";
        QTest::newRow("header only") << QByteArray("WEBVTT\n\n") << "No Captions In File.";
        QTest::newRow("plain prose") << QByteArray("These are some notes, not captions.\nTwo lines.\n")
                                      << "No Captions In File.";
        // Skipping a bad cue is no error in itself, but a file with no cue left is refused. The
        // next row expects the same when stripping markup leaves no text.
        QTest::newRow("only bad times") << vtt("00:05.000 --> 00:04.000\nx\n") << "No Captions In File.";
        QTest::newRow("only markup") << vtt("00:01.000 --> 00:02.000\n<b></b>\n") << "No Captions In File.";
        QTest::newRow("Latin-1 bytes") << vtt("00:01.000 --> 00:02.000\ncaf\xE9 cr\xE8me\n") << "Caption File Not UTF-8.";
        // The length is passed explicitly because a plain C string would end at the inner NUL.
        // Subtracting 1 leaves out the terminator the compiler adds.
        static const char withNul[] = "00:01.000 --> 00:02.000\na\0b\n";
        QTest::newRow("a NUL byte") << vtt(QByteArray(withNul, int(sizeof withNul) - 1)) << "Caption File Not UTF-8.";
        QByteArray garbage;
        quint32 x = 12345;
        for (int i = 0; i < 4096; ++i) {
            // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run. The
            // top byte is taken because the low bits of such a generator repeat after short
            // cycles.
            x = x * 1103515245u + 12345u;
            garbage += char(x >> 24);
        }
        QTest::newRow("random bytes") << garbage << "Caption File Not UTF-8.";
        QTest::newRow("one byte past the size bound")
            << QByteArray(int(Captions::MaxFileBytes) + 1, 'a') << "Caption File Too Large.";
        QTest::newRow("one cue past the count bound") << manyCues(Captions::MaxCues + 1) << "Too Many Captions.";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Captions::Track t = Captions::ReadBytes(bytes);
        QCOMPARE(t.error, error);
        // A refusal must not hand back a partly read track, for instance the cues gathered before
        // the count bound was passed.
        QVERIFY(t.cues.isEmpty());
    }

    void bounds()
    {
        // At the bounds, the file is read.
        const Captions::Track most = Captions::ReadBytes(manyCues(Captions::MaxCues));
        QCOMPARE(most.error, QString());
        QCOMPARE(most.cues.size(), Captions::MaxCues);
        // Cues start at second 0, so the last one starts at the count minus one. Widening to
        // qint64 comes before the multiplication, and gives both sides of QCOMPARE the same type.
        QCOMPARE(most.cues.last().start, qint64(Captions::MaxCues - 1) * 1000);

        QByteArray big = vtt("00:01.000 --> 00:02.000\nbig\n\nNOTE ");
        // Pads the file to exactly the bound inside a NOTE block, so the filler adds no cue. The 1
        // taken off makes room for the closing newline.
        big += QByteArray(int(Captions::MaxFileBytes) - big.size() - 1, 'x') + "\n";
        QCOMPARE(big.size(), int(Captions::MaxFileBytes));
        QCOMPARE(shown(Captions::ReadBytes(big)), QString("1000-2000:big"));

        // A long cue is cut.
        const Captions::Track longCue = Captions::ReadBytes(vtt("00:01.000 --> 00:02.000\n" + QByteArray(5000, 'w') + "\n"));
        QCOMPARE(longCue.cues.size(), 1);
        // The overlong cue is kept and shortened, not dropped. This relies on 5000 being above
        // MaxCueChars.
        QCOMPARE(longCue.cues[0].text.size(), Captions::MaxCueChars);
    }

    void readFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath("en.srt");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n00:00:01,000 --> 00:00:02,000\nfrom disk\n");
        // Closing flushes the buffered text, so that Read finds the whole file on disk.
        f.close();
        QCOMPARE(shown(Captions::Read(good)), QString("1000-2000:from disk"));

        QCOMPARE(Captions::Read(dir.filePath("none.vtt")).error, QString("Caption File Missing."));

        const QString large = dir.filePath("large.vtt");
        QFile l(large);
        QVERIFY(l.open(QIODevice::WriteOnly));
        // Grows the file without writing any captions. The expected message is about size, so the
        // size bound must win over any complaint about the content.
        QVERIFY(l.resize(Captions::MaxFileBytes + 1));
        l.close();
        QCOMPARE(Captions::Read(large).error, QString("Caption File Too Large."));
    }

    void at_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<int>>("indexes");
        // Cues: 0 [1000,4000) "a", 1 [2000,3000) "b", 2 [2000,6000) "c", 3 [5000,7000) "d", 4 [9000,9500) "e"
        QTest::newRow("before all") << qint64(0) << "" << QVector<int>{};
        QTest::newRow("at a start") << qint64(1000) << "a" << QVector<int>{0};
        QTest::newRow("three overlap") << qint64(2500) << "a\nb\nc" << QVector<int>{0, 1, 2};
        QTest::newRow("end is not shown") << qint64(3000) << "a\nc" << QVector<int>{0, 2};
        // Cue 2 began before cue 1 ended and still runs when cue 3 starts, so looking only at the
        // latest cue to start would miss it.
        QTest::newRow("a long cue under a later one") << qint64(5500) << "c\nd" << QVector<int>{2, 3};
        QTest::newRow("a gap") << qint64(8000) << "" << QVector<int>{};
        QTest::newRow("last cue") << qint64(9499) << "e" << QVector<int>{4};
        QTest::newRow("after all") << qint64(9500) << "" << QVector<int>{};
    }
    void at()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QFETCH(QVector<int>, indexes);
        const Captions::Track t = Captions::ReadBytes(vtt("00:01.000 --> 00:04.000\na\n\n00:02.000 --> 00:03.000\nb\n\n"
                                                          "00:02.000 --> 00:06.000\nc\n\n00:05.000 --> 00:07.000\nd\n\n"
                                                          "00:09.000 --> 00:09.500\ne\n"));
        // The expected indexes are positions in this list, so they mean something only if all five
        // cues were read.
        QCOMPARE(t.cues.size(), 5);
        QCOMPARE(Captions::At(t, ms), indexes);
        QCOMPARE(Captions::TextAt(t, ms), text);
    }

    // The expected value is a position in the track list, or -1 for no track. Rows go from the
    // closest match to the weakest: whole tag, primary subtag, interface language, then the first
    // track.
    void choose_data()
    {
        QTest::addColumn<QVector<Captions::Listed>>("tracks");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<int>("index");
        const QVector<Captions::Listed> three{listed("en"), listed("fa-IR"), listed("ar")};
        QTest::newRow("chosen exactly") << three << "ar" << "en" << 2;
        QTest::newRow("chosen without case") << three << "FA-ir" << "en" << 1;
        QTest::newRow("chosen by primary subtag") << three << "fa" << "en" << 1;
        // Only the part before the hyphen agrees, yet that still beats the interface language,
        // which would have given 2.
        QTest::newRow("chosen region differs") << three << "en-GB" << "ar" << 0;
        // "pt" comes first and shares the primary subtag, so taking the first loose match would
        // give 0. Whole tags have to be tried over the entire list beforehand.
        QTest::newRow("whole tag before primary")
            << QVector<Captions::Listed>{listed("pt"), listed("pt-BR")} << "pt-BR" << "en" << 1;
        QTest::newRow("chosen missing: interface tag") << three << "de" << "ar" << 2;
        // The interface may be given by name: "Farsi" stands for "fa", as interfaceTag() checks,
        // and that matches "fa-IR" by its primary subtag.
        QTest::newRow("chosen missing: interface name") << three << "de" << "Farsi" << 1;
        QTest::newRow("chosen missing, interface missing: first") << three << "de" << "ckb" << 0;
        // The interface tag has a track here, but the fallback must not switch captions back on.
        QTest::newRow("off") << three << "" << "en" << -1;
        QTest::newRow("no tracks") << QVector<Captions::Listed>{} << "en" << "en" << -1;
    }
    void choose()
    {
        QFETCH(QVector<Captions::Listed>, tracks);
        QFETCH(QString, chosen);
        QFETCH(QString, interface);
        QFETCH(int, index);
        QCOMPARE(Captions::Choose(tracks, chosen, interface), index);
    }

    void interfaceTag()
    {
        QCOMPARE(Captions::InterfaceTag("English"), QString("en"));
        QCOMPARE(Captions::InterfaceTag("Farsi"), QString("fa"));
        QCOMPARE(Captions::InterfaceTag("Kurdi"), QString("ckb"));
        QCOMPARE(Captions::InterfaceTag("Arabic"), QString("ar"));
        QCOMPARE(Captions::InterfaceTag("Klingon"), QString());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestCaptions)
#include "tst_captions.moc"
