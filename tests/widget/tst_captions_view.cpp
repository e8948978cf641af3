#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "stage/captiontext.h"
#include "stage/captiontracks.h"
#include "stage/mvideoc.h"
#include "stage/stranscript.h"
#include "stage/wcaptions.h"
#include "testutil.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTextLine>
#include <QtTest>
#include <memory>

namespace {

// Where the first and the last character of a paragraph's first line are drawn.
struct Ends
{
    qreal first, last;
};

Ends endsOf(const QTextLayout &layout)
{
    const QTextLine line = layout.lineAt(0);
    return {line.cursorToX(0), line.cursorToX(line.textLength())};
}

void writeTrack(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestCaptionsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;

private slots:
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
    }

    void cleanup()
    {
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    // Each line of a cue runs in the direction its own text takes: a Farsi line right to left
    // (its first letter drawn at the right, a Latin word inside it kept as it runs), an English
    // line left to right, both centred in the width.
    void linesRunInTheirTextsDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("farsi") << QStringLiteral("سلام به همه") << true;
        QTest::newRow("farsi with a latin word") << QStringLiteral("درس Lumora امروز") << true;
        QTest::newRow("arabic") << QStringLiteral("مرحبا بكم") << true;
        QTest::newRow("english") << QStringLiteral("Welcome everyone") << false;
        QTest::newRow("english with a farsi word") << QStringLiteral("Say سلام now") << false;
    }
    void linesRunInTheirTextsDirection()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFont font;
        font.setPixelSize(20);
        const CaptionText laid(text, font, 600);
        QCOMPARE(laid.Paragraphs(), 1);
        const QTextLayout &layout = laid.Paragraph(0);
        QCOMPARE(layout.textOption().textDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const Ends ends = endsOf(layout);
        if (rightToLeft)
            QVERIFY2(ends.first > ends.last, qPrintable(QStringLiteral("%1 %2").arg(ends.first).arg(ends.last)));
        else
            QVERIFY2(ends.first < ends.last, qPrintable(QStringLiteral("%1 %2").arg(ends.first).arg(ends.last)));
        // Centred: as much room on the left of the line as on its right.
        const QTextLine line = layout.lineAt(0);
        const QRectF r = line.naturalTextRect();
        const qreal leftRoom = r.left() - line.x(), rightRoom = line.x() + line.width() - r.right();
        QVERIFY(qAbs(leftRoom - rightRoom) < 2.0);
    }

    // A long cue wraps to the width; two lines of a cue stay two paragraphs, each with its own
    // direction; the block is never wider than asked.
    void wrapsToTheWidth()
    {
        QFont font;
        font.setPixelSize(20);
        const QString english = QStringLiteral("a caption long enough to need more than one line here");
        const CaptionText laid(english + QStringLiteral("\nسطر دوم"), font, 200);
        QCOMPARE(laid.Paragraphs(), 2);
        QVERIFY(laid.Paragraph(0).lineCount() > 1);
        QCOMPARE(laid.Paragraph(1).textOption().textDirection(), Qt::RightToLeft);
        QVERIFY(laid.Size().width() <= 200.5);
        const QImage image = laid.Render(1.0);
        QCOMPARE(image.size(), laid.Size().toSize());
        // Drawn into a kept store: the same pixels; a smaller caption after it takes the same
        // store, a larger one grows it.
        QByteArray store;
        const QImage kept = laid.Render(1.0, &store);
        QCOMPARE(kept, image);
        QCOMPARE(kept.constBits(), reinterpret_cast<const uchar *>(store.constData()));
        const int grown = store.size();
        const QImage small = CaptionText(QStringLiteral("ok"), font, 200).Render(1.0, &store);
        QCOMPARE(store.size(), grown);
        QCOMPARE(small.constBits(), reinterpret_cast<const uchar *>(store.constData()));
        QVERIFY(small.width() < kept.width());
        QVERIFY(!laid.Size().isEmpty());
        QVERIFY(CaptionText(QString(), font, 200).Size().isEmpty());
    }

    // The caption sits in the picture, centred, above the foot bar when that shows; its size
    // follows the picture's height and the size setting.
    void placedOnThePicture()
    {
        QWidget stage;
        stage.resize(800, 600);
        WCaptions captions(&stage);
        captions.SetText(QStringLiteral("Welcome everyone"));
        const QRect picture(0, 75, 800, 450);
        captions.Place(picture, -1);
        QVERIFY(captions.isVisibleTo(&stage));
        const QRect free = captions.geometry();
        QVERIFY(picture.contains(free));
        QVERIFY(qAbs(free.center().x() - picture.center().x()) <= 1);
        QVERIFY(free.bottom() > picture.bottom() - 60);
        captions.Place(picture, 480);
        QVERIFY(captions.geometry().bottom() < 480);
        QCOMPARE(captions.geometry().height(), free.height());

        QVERIFY(CaptionText::PixelSize(450, 0) < CaptionText::PixelSize(450, 1));
        QVERIFY(CaptionText::PixelSize(450, 1) < CaptionText::PixelSize(450, 2));
        QVERIFY(CaptionText::PixelSize(1080, 1) > CaptionText::PixelSize(450, 1));
        CONFS->csize = 2;
        captions.SetText(QStringLiteral("Welcome everyone"));
        QVERIFY(captions.geometry().height() > free.height());

        captions.SetText(QString());
        QVERIFY(!captions.isVisibleTo(&stage));
    }

    // Over the painter surface the caption is drawn in the surface's own paint, where the widget
    // would have been, and the widget stays hidden; without a caption the surface shows only
    // the picture; without the surface the widget shows again.
    void drawnByThePainterSurface()
    {
        QWidget stage;
        stage.resize(800, 600);
        MVideoC surface(&stage);
        const QRect picture(0, 75, 800, 450);
        surface.Size(picture.topLeft(), picture.size());
        surface.Show(800, 450);  // black until a picture comes
        WCaptions captions(&stage);
        captions.DrawOn(&surface);
        captions.SetText(QStringLiteral("Welcome everyone"));
        captions.Place(picture, -1);
        QVERIFY(!captions.isVisibleTo(&stage));
        const QRect place = captions.geometry().translated(-picture.topLeft());
        QVERIFY(QRect(QPoint(), picture.size()).contains(place));
        auto whiteIn = [&surface](const QRect &r) {
            const QImage shot = surface.grab().toImage();
            int white = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    white += qGray(shot.pixel(x, y)) > 200;
            return white;
        };
        QVERIFY(whiteIn(place) > 50);
        QCOMPARE(whiteIn(QRect(0, 0, 800, place.top())), 0);

        captions.SetText(QString());
        QCOMPARE(whiteIn(place), 0);
        captions.SetText(QStringLiteral("Welcome everyone"));
        QVERIFY(whiteIn(place) > 50);
        captions.DrawOn(nullptr);
        QVERIFY(captions.isVisibleTo(&stage));
        QCOMPARE(whiteIn(place), 0);
    }

    // C goes off, each track, off; the language chosen is stored and taken for the next item,
    // by its language, else the interface's, else the first; a missing file is fetched first
    // and a track that cannot be read carries its message.
    void choiceAndCycle()
    {
        QTemporaryDir folder;
        writeTrack(folder.filePath("a.vtt"), "WEBVTT\n\n00:01.000 --> 00:03.000\nOne\n");
        writeTrack(folder.filePath("b.srt"), "1\r\n00:00:01,000 --> 00:00:03,000\r\nEins\r\n");
        writeTrack(folder.filePath("bad.vtt"), "WEBVTT\n\nnothing here\n");
        QStringList fetched;
        CaptionTracks tracks([&](const QString &file, std::function<void()> done) {
            fetched << file;
            writeTrack(folder.filePath(file), "WEBVTT\n\n00:01.000 --> 00:02.000\nLate\n");
            done();
        }, nullptr);
        const QVector<Captions::Listed> two{{"en", "English", "a.vtt"}, {"de", "Deutsch", "b.srt"}};

        tracks.ItemStarted(two, QDir(folder.path()));
        QCOMPARE(tracks.Shown(), -1);  // off on a new library
        QCOMPARE(tracks.TextAt(2000), QString());
        tracks.Cycle();
        QCOMPARE(tracks.Shown(), 0);
        QTRY_COMPARE(tracks.TextAt(2000), QStringLiteral("One"));
        QCOMPARE(testutil::stored("ccap"), QByteArray("en"));
        tracks.Cycle();
        QCOMPARE(tracks.Shown(), 1);
        QTRY_COMPARE(tracks.TextAt(2000), QStringLiteral("Eins"));
        tracks.Cycle();
        QCOMPARE(tracks.Shown(), -1);
        QCOMPARE(testutil::stored("ccap"), QByteArray(""));

        tracks.Select(1);  // German kept for the next item
        tracks.ItemStarted({{"en", "English", "a.vtt"}, {"de-AT", "Österreich", "b.srt"}}, QDir(folder.path()));
        QCOMPARE(tracks.Shown(), 1);
        tracks.ItemStarted({{"fr", "Français", "a.vtt"}, {"en-GB", "English", "late.vtt"}}, QDir(folder.path()));
        CONFS->plang = QStringLiteral("English");
        tracks.ItemStarted({{"fr", "Français", "a.vtt"}, {"en-GB", "English", "late.vtt"}}, QDir(folder.path()));
        QCOMPARE(tracks.Shown(), 1);  // no German: the interface's language
        QCOMPARE(fetched, QStringList{"late.vtt"});
        QTRY_COMPARE(tracks.TextAt(1500), QStringLiteral("Late"));
        tracks.ItemStarted({{"fr", "Français", "bad.vtt"}}, QDir(folder.path()));
        QCOMPARE(tracks.Shown(), 0);  // neither: the first
        QTRY_VERIFY(tracks.Ready(0));
        QVERIFY(!tracks.Cues(0).error.isEmpty());
        QCOMPARE(tracks.TextAt(1500), QString());
    }

    // The transcript: a row per cue with its time, read aloud as "time, text"; the cue heard
    // is marked; choosing a row asks for the first whole second inside its cue; the search
    // keeps the rows that hold the words.
    void transcriptRows()
    {
        STranscript page(nullptr);
        Captions::Track track;
        track.cues = {{0, 4000, "Welcome everyone"}, {20500, 25000, "Second\nlesson"}, {61000, 61400, "Short"}};
        page.SetTrack(track);
        QListWidget *rows = page.Rows();
        QCOMPARE(rows->count(), 3);
        QCOMPARE(rows->item(0)->text(), QStringLiteral("0:00  Welcome everyone"));
        QCOMPARE(rows->item(1)->text(), QStringLiteral("0:20  Second lesson"));
        QCOMPARE(rows->item(2)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("1:01, Short"));
        page.SetTime(22000);
        QCOMPARE(page.Marked(), 1);
        page.SetTime(500);
        QCOMPARE(page.Marked(), 0);

        QSignalSpy seeks(&page, &STranscript::SeekAsked);
        emit rows->itemActivated(rows->item(1));
        emit rows->itemClicked(rows->item(2));
        QCOMPARE(seeks.count(), 2);
        QCOMPARE(seeks[0][0].toInt(), 21);  // 20.5 s: the first whole second inside the cue
        QCOMPARE(seeks[1][0].toInt(), 61);  // 61.0 s to 61.4 s: its own start

        page.Search()->setText(QStringLiteral("LESSON"));
        QVERIFY(rows->item(0)->isHidden());
        QVERIFY(!rows->item(1)->isHidden());
        page.Search()->clear();
        QVERIFY(!rows->item(0)->isHidden());

        Captions::Track broken;
        broken.error = QStringLiteral("Caption file unreadable.");
        page.SetTrack(broken);
        QCOMPARE(rows->count(), 1);
        QCOMPARE(rows->item(0)->text(), broken.error);
    }
};

QTEST_MAIN(TestCaptionsView)
#include "tst_captions_view.moc"
