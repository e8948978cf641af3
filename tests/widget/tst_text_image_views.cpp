/*
 * Checks how the text view lays out and refits the images in its HTML, how the image view draws a
 * picture over its own blurred copy, and how the image label keeps its proportions. The PNG files
 * written in initTestCase are shared between the tests, while each test builds its own window and
 * widgets. The text tests pass HTML to Show and then read the resulting QTextDocument block by
 * block through the helpers at the top. The drawing test grabs the window and reads single pixels
 * instead.
 */
#include "library/limage.h"
#include "stage/mimage.h"
#include "stage/mtext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QScrollBar>
#include <QScroller>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <memory>

namespace {

// QTextDocument keeps an inline image as this one character in the block's text, so a block whose
// whole text is this character holds one image and no words.
const QChar ObjectChar(QChar::ObjectReplacementCharacter);
// An HTML line break does not end a block: it stays in the block's text as this character, and the
// words on both sides share one paragraph.
const QChar LineBreak(QChar::LineSeparator);

// Writes a w × h PNG of one colour into `dir` and returns its absolute path.
QString writeImage(const QTemporaryDir &dir, const QString &name, int w, int h, QColor colour = Qt::red,
                   const char *format = "PNG")
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // An empty string reports a failed save, and the callers test for it. The format is passed by
    // name, so the suffix does not choose the encoding: photo.jpg further down is written as a
    // PNG.
    return image.save(path, format) ? path : QString();
}

// The path goes into the attribute unescaped, so it must not contain a single quote.
QString img(const QString &path)
{
    return "<img src='" + path + "'>";
}

// An empty paragraph gives an empty string in the list, so the expected lists also fix where empty
// blocks stand.
QStringList blockTexts(const QTextDocument *doc)
{
    QStringList texts;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        texts << b.text();
    return texts;
}

// Past the last block the loop stops at an invalid block. Its default format has neither the
// margins nor the line height the two checks below look for, so both return false for it.
QTextBlock blockAt(const QTextDocument *doc, int index)
{
    QTextBlock b = doc->begin();
    for (int i = 0; i < index && b.isValid(); ++i)
        b = b.next();
    return b;
}

// The format expected of an image's paragraph. The alignment flags are compared whole, so a block
// that is centred only horizontally does not count.
bool centred(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    return f.alignment() == (Qt::AlignHCenter | Qt::AlignVCenter) && f.topMargin() == 5 &&
           f.bottomMargin() == 10;
}

// Proportional height is a percentage of the font's own line height, so 125 means a quarter more
// than single spacing.
bool lines125(const QTextBlock &b)
{
    const QTextBlockFormat f = b.blockFormat();
    return f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() == 125;
}

// Shown widths of the view's images, as set in the document.
QList<int> widths(const MText &text)
{
    // A format without a width would give 0 here, so the -1 expected for an unreadable file is a
    // width that was really set.
    QList<int> result;
    for (const QTextFragment &f : text.images)
        result << int(f.charFormat().toImageFormat().width());
    return result;
}

// A shown window holding the text view 600 pixels wide.
struct TextFixture
{
    // The view gets its geometry before any Show, so images are first fitted to 600 pixels. No
    // layout manages it, which leaves the tests free to resize it, and the window's 1300 pixels
    // leave room for the widest size used, 1200.
    TextFixture()
    {
        text = new MText(&window);
        window.resize(1300, 500);
        text->setGeometry(0, 0, 600, 400);
        window.show();
    }
    QWidget window;
    // Owned by `window` as its child, so the fixture does not delete it.
    MText *text;
};

} // namespace

class TestTextImageViews : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Paths of the shared pictures. Only `wide`, at 2000 pixels, exceeds the 558 available in the
    // fixture's view; the others, at 300, 400 and 500, fit at their natural width.
    QString wide, small, a, b;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        wide = writeImage(dir, "wide.png", 2000, 100);
        small = writeImage(dir, "small.png", 300, 50, Qt::blue);
        a = writeImage(dir, "a.png", 400, 80, Qt::green);
        b = writeImage(dir, "b.png", 500, 90, Qt::yellow);
        // A failure in initTestCase makes Qt Test skip the remaining tests, so they can rely on
        // these four files.
        QVERIFY(!wide.isEmpty() && !small.isEmpty() && !a.isEmpty() && !b.isEmpty());
    }

    // Covers what the constructor sets up: nothing has been shown in the view yet.
    void textSettings()
    {
        TextFixture f;
        MText &t = *f.text;
        QCOMPARE(t.frameShape(), QFrame::NoFrame);
        // With a right-to-left layout, Qt puts the vertical scroll bar on the left edge.
        QCOMPARE(t.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(t.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(t.actions().isEmpty());
        QVERIFY(t.openExternalLinks());
        QCOMPARE(t.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(t.document()->defaultStyleSheet(), QString("pre {white-space: normal}"));
        // The margin applies on both sides and so takes 40 pixels of the width. The image widths
        // expected below are the view's width less 42.
        QCOMPARE(t.document()->documentMargin(), 20.0);
        QVERIFY(QScroller::hasScroller(t.viewport()));
        // Dragging past the end is allowed only vertically, and only when the text is longer than
        // the view. The policies are stored as QVariant and have to be read back as the enum type.
        const QScrollerProperties p = QScroller::scroller(t.viewport())->scrollerProperties();
        QCOMPARE(p.scrollMetric(QScrollerProperties::HorizontalOvershootPolicy)
                     .value<QScrollerProperties::OvershootPolicy>(),
                 QScrollerProperties::OvershootAlwaysOff);
        QCOMPARE(p.scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                     .value<QScrollerProperties::OvershootPolicy>(),
                 QScrollerProperties::OvershootWhenScrollable);
    }

    void titleAndLineHeight()
    {
        TextFixture f;
        // Hidden first, so the visibility check proves that Show brings the view up by itself.
        f.text->hide();
        f.text->Show("Getting STARTED", "<p>first</p><p>second</p>");
        QVERIFY(f.text->isVisible());
        QVERIFY(f.text->images.isEmpty());
        const QTextDocument *doc = f.text->document();
        // The title becomes the first block, ahead of the HTML's paragraphs, and its mixed case
        // shows that it is lowered.
        QCOMPARE(blockTexts(doc), (QStringList{"getting started", "first", "second"}));
        QCOMPARE(doc->begin().blockFormat().headingLevel(), 2);
        QCOMPARE(doc->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (QTextBlock blk = doc->begin(); blk.isValid(); blk = blk.next())
            QVERIFY2(lines125(blk), qPrintable(blk.text()));
    }

    void imageWidths()
    {
        TextFixture f;
        MText &t = *f.text;
        t.Show("Widths", "<p>intro</p>" + img(wide) + "<p>middle</p>" + img(small) + "<p>end</p>");
        QCOMPARE(t.images.size(), 2);
        // 2000 pixels are cut to 600 - 42 = 558, while 300 fits and stays as it is.
        QCOMPARE(widths(t), (QList<int>{558, 300}));
        for (const QTextFragment &fr : t.images) {
            const QTextImageFormat fmt = fr.charFormat().toImageFormat();
            QCOMPARE(fmt.quality(), 100);
            // With only a width set, Qt derives the height from the picture's own proportions; a
            // fixed height would distort it after a refit.
            QVERIFY(!fmt.hasProperty(QTextFormat::ImageHeight));
        }
        // The natural width travels with the image's format. A refit needs it, because the shown
        // width alone no longer tells how far the image may grow again.
        QCOMPARE(t.images[0].charFormat().intProperty(QTextFormat::UserProperty), 2000);
        QCOMPARE(t.images[1].charFormat().intProperty(QTextFormat::UserProperty), 300);

        // The toolkit's resizes refit them: shrink with the view, never past the natural width.
        t.resize(1200, 400);
        QCOMPARE(widths(t), (QList<int>{1158, 300}));
        t.resize(200, 400);
        // 200 - 42 = 158 is below both natural widths, so both images shrink. The next resize must
        // bring back 558 and 300, which works only from the stored widths.
        QCOMPARE(widths(t), (QList<int>{158, 158}));
        t.resize(600, 400);
        QCOMPARE(widths(t), (QList<int>{558, 300}));

        // The layout draws the image at that width.
        const QTextBlock imageBlock = t.document()->findBlock(t.images[0].position());
        QCOMPARE(imageBlock.text(), QString(ObjectChar));
        t.document()->documentLayout()->blockBoundingRect(imageBlock); // lays the block out
        QCOMPARE(qRound(imageBlock.layout()->lineAt(0).naturalTextWidth()), 558);
    }

    void unreadableImageMeasuredOnce()
    {
        TextFixture f;
        const QString later = dir.filePath("later.png");
        // The file must be absent at the first Show, whose failed measurement is then kept as -1
        // both for the shown and for the natural width.
        QFile::remove(later);
        f.text->Show("Missing", "<p>x</p>" + img(later));
        QCOMPARE(f.text->images.size(), 1);
        QCOMPARE(widths(*f.text), QList<int>{-1});
        QCOMPARE(f.text->images[0].charFormat().intProperty(QTextFormat::UserProperty), -1);
        // A file that arrives later is not measured again for this document.
        QVERIFY(!writeImage(dir, "later.png", 100, 100).isEmpty());
        f.text->resize(800, 400);
        QCOMPARE(widths(*f.text), QList<int>{-1});
        // A new Show measures afresh: the file now exists, and its 100 pixels fit the view.
        f.text->Show("Again", img(later));
        QCOMPARE(widths(*f.text), QList<int>{100});
    }

    void adjacentImages()
    {
        TextFixture f;
        f.text->Show("Pair", "<p>before" + img(a) + img(b) + "after</p>");
        const QTextDocument *doc = f.text->document();
        const QString o(ObjectChar);
        QCOMPARE(blockTexts(doc), (QStringList{"pair", "before", o, o, "after"}));
        QCOMPARE(f.text->images.size(), 2);
        // Block numbers count the title as 0, so "before" is 1, the two images are 2 and 3, and
        // "after" is 4. Images that touch in the HTML still get a paragraph each.
        QCOMPARE(doc->findBlock(f.text->images[0].position()).blockNumber(), 2);
        QCOMPARE(doc->findBlock(f.text->images[1].position()).blockNumber(), 3);
        QVERIFY(centred(blockAt(doc, 2)));
        QVERIFY(centred(blockAt(doc, 3)));
        const QTextBlock after = blockAt(doc, 4);
        // The centring and margins of an image's paragraph must not run on into the text that
        // follows it.
        QVERIFY(!centred(after));
        QVERIFY(lines125(after));
        QCOMPARE(after.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(widths(*f.text), (QList<int>{400, 500}));
    }

    void imagesApartAndAtTheEnd()
    {
        TextFixture f;
        f.text->Show("Apart", "<p>one" + img(a) + "two" + img(b) + "</p>");
        const QString o(ObjectChar);
        // Text between images stands in its own normal paragraph; after the last image
        // a normal paragraph always begins, empty here.
        QCOMPARE(blockTexts(f.text->document()), (QStringList{"apart", "one", o, "two", o, ""}));
        const QTextDocument *doc = f.text->document();
        QVERIFY(centred(blockAt(doc, 2)));
        QVERIFY(!centred(blockAt(doc, 3)) && lines125(blockAt(doc, 3)));
        QVERIFY(centred(blockAt(doc, 4)));
        QVERIFY(!centred(blockAt(doc, 5)) && lines125(blockAt(doc, 5)));
    }

    void lineBreakBeforeImage()
    {
        TextFixture f;
        f.text->Show("Breaks", "<p>one<br>two<br>\n " + img(a) + "</p>");
        const QStringList texts = blockTexts(f.text->document());
        // The blocks are the title, the text, the image and the paragraph after it. The break and
        // the white space just before the image are dropped, so "two" ends its block, while the
        // break between the words stays.
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[1], "one" + QString(LineBreak) + "two");
        QCOMPARE(texts[2], QString(ObjectChar));
    }

    void nextTextEmptiesTheList()
    {
        TextFixture f;
        f.text->Show("With", img(a) + img(b));
        QCOMPARE(f.text->images.size(), 2);
        f.text->Show("Without", "<p>plain</p>");
        // The fragments belong to the previous text. If they stayed in the list, the resizes below
        // would work on images that the document no longer has.
        QVERIFY(f.text->images.isEmpty());
        // Called directly with a null event, so the handler cannot count on the event's sizes.
        f.text->resizeEvent(nullptr);
        f.text->resize(700, 300);
        QCOMPARE(blockTexts(f.text->document()), (QStringList{"without", "plain"}));
    }

    void imageGeometry()
    {
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        // Pure green has no red in it, so any red in the shot comes from the picture.
        palette.setColor(QPalette::Window, Qt::green);
        window.setPalette(palette);
        auto *view = new MImage(&window);
        view->setGeometry(0, 0, 1000, 500);
        window.resize(1000, 500);
        view->folder.setPath(dir.path());
        QVERIFY(!writeImage(dir, "square.png", 100, 100).isEmpty());
        window.show();
        view->Show("square.png");
        QVERIFY(view->isVisible());

        const QImage shot = window.grab().toImage();
        // This also holds the shot to one image pixel per widget pixel, which the coordinates
        // below count on.
        QCOMPARE(shot.size(), QSize(1000, 500));
        const QRgb red = qRgb(255, 0, 0);
        // The image: 334 × 334 at (333, 83), opaque.
        for (const QPoint p :
             {QPoint(334, 84), QPoint(665, 84), QPoint(334, 415), QPoint(665, 415), QPoint(500, 250)})
            QVERIFY2(shot.pixel(p) == red, qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
        // The picture covers columns 333 to 666 and rows 83 to 416. The points above lie one pixel
        // inside that square, and these lie two pixels outside it.
        for (const QPoint p : {QPoint(331, 250), QPoint(668, 250), QPoint(500, 81), QPoint(500, 418)})
            QVERIFY2(shot.pixel(p) != red, qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
        // The blurred copy covers the whole view: red shows through everywhere, up to the
        // last row and column (its own edges fade, being blurred against transparency).
        QList<int> xs, ys;
        for (int x = 0; x < 1000; x += 7)
            xs << x;
        for (int y = 0; y < 500; y += 7)
            ys << y;
        // Steps of 7 end at column 994 and row 497, so the last column and row are added by hand.
        xs << 999;
        ys << 499;
        for (int y : ys)
            for (int x : xs) {
                const QColor c = shot.pixelColor(x, y);
                QVERIFY2(c.red() >= 60, qPrintable(QString("(%1, %2): %3").arg(x).arg(y).arg(c.name())));
            }
    }

    void imageShowAndHide()
    {
        QWidget window;
        auto *view = new MImage(&window);
        view->folder.setPath(dir.path());
        window.show();
        QVERIFY(!writeImage(dir, "photo.jpg", 20, 10, Qt::blue, "PNG").isEmpty());
        QFile junk(dir.filePath("junk.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not an image") > 0);
        junk.close();

        view->Show("photo.jpg"); // a PNG under another suffix: the content decides
        QVERIFY(view->isVisible());
        view->Show("");
        QVERIFY(!view->isVisible());
        // The view is made visible again before each failing name, so being hidden afterwards is
        // the work of that call and not left over from the one before.
        view->Show("photo.jpg");
        QVERIFY(view->isVisible());
        view->Show("nowhere.png");
        QVERIFY(!view->isVisible());
        view->Show("photo.jpg");
        view->Show("junk.png");
        QVERIFY(!view->isVisible());
    }

    void labelProportions()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new LImage(&window);
        label->setScaledContents(true);
        // A QLabel with a pixmap asks for at least the pixmap's size, which would keep the layout
        // from shrinking it to 200 pixels.
        label->setMinimumSize(1, 1);
        label->setPixmap(QPixmap(dir.filePath("a.png")));
        // The proportions differ on purpose from the 400 × 80 pixmap: 200 × 300 / 400 gives the
        // expected height of 150, where the pixmap's own shape would give 40.
        label->naturalWidth = 400;
        label->naturalHeight = 300;
        layout->addWidget(label);
        window.resize(200, 400);
        window.show();
        QApplication::processEvents();
        QCOMPARE(label->width(), 200);
        QCOMPARE(label->height(), 150);

        window.resize(120, 400);
        QApplication::processEvents();
        QCOMPARE(label->width(), 120);
        QCOMPARE(label->height(), 90);
    }

    void labelWithoutNaturalSize()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new LImage(&window);
        label->setMinimumSize(1, 1);
        layout->addWidget(label);
        window.resize(200, 400);
        window.show();
        QApplication::processEvents();
        // Without natural sizes the height stays unlimited, and the label fills the 400 pixels of
        // the layout.
        QCOMPARE(label->maximumHeight(), QWIDGETSIZE_MAX);
        QCOMPARE(label->height(), 400);
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before a test makes its first widget. Declared first, it
    // also outlives the test object.
    QApplication app(argc, argv);
    TestTextImageViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text_image_views.moc"
