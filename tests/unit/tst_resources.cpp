// The compiled-in resources: every icon and skin image loads and draws in the
// expected tone, the volume icon keeps the markers that the volume button edits,
// the spin arrows point the right way, and the interface fonts register under
// "tpfont" with Persian, Latin and the five private-use icon glyphs.

#include "core/theme.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QResource>
#include <QTest>
#include <QTextLayout>

namespace {

// The tests load images and fonts from their resource paths, as the program does, and judge the
// result by pixels and glyphs instead of by the file's text. SVG data goes through readResource
// and renderSvg into measure, whose averages are compared with the Tone expected for each icon,
// while meanRow and small row counts check which way arrows point. Fonts are registered once in
// initTestCase, and the font tests depend on that having happened. They then ask for "tpfont" by
// name and weight and inspect the glyphs that come back.
enum Tone { Light, Dark, Colour };

// Summary of the visible pixels of an image. With none, all three stay 0, which would pass for a
// dark picture, so callers have to check `opaque` before they rely on `luma`.
struct Coverage
{
    int opaque = 0;   // pixels with alpha > 64
    double luma = 0;  // mean luma of those pixels, 0..1
    double chroma = 0;  // mean max-min channel spread of those pixels, 0..1
};

Coverage measure(const QImage &img)
{
    Coverage c;
    double luma = 0, chroma = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor px = img.pixelColor(x, y);
            // Faint edge pixels from antialiasing are left out, so they neither count as drawn nor
            // shift the averages.
            if (px.alpha() <= 64)
                continue;
            ++c.opaque;
            // The three weights add up to 1, so white gives 1 and black 0, while pure red gives
            // only 0.299.
            luma += (0.299 * px.redF() + 0.587 * px.greenF() + 0.114 * px.blueF());
            // The distance between the strongest and the weakest channel is 0 for any grey and 1
            // for a pure colour, so it tells a coloured icon from a light or dark one.
            const double hi = qMax(px.redF(), qMax(px.greenF(), px.blueF()));
            const double lo = qMin(px.redF(), qMin(px.greenF(), px.blueF()));
            chroma += hi - lo;
        }
    // An empty image would otherwise divide by zero.
    if (c.opaque) {
        c.luma = luma / c.opaque;
        c.chroma = chroma / c.opaque;
    }
    return c;
}

// Through the SVG image-format plug-in, the same renderer the program's icons use.
QImage renderSvg(const QByteArray &svg, int size)
{
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // Set before reading, so the vector drawing is rendered at the target size and not scaled up
    // from a small bitmap. If reading fails, the result is a null image, which the conversion
    // passes on.
    reader.setScaledSize(QSize(size, size));
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// A missing resource and an empty one both give an empty array, so callers test for emptiness
// only.
QByteArray readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mean row of the opaque pixels in one column, or -1 when the column is empty.
double meanRow(const QImage &img, int x)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        if (qAlpha(img.pixel(x, y)) > 64) {
            // Rows are counted from the top, so a larger mean lies lower in the picture.
            sum += y;
            ++n;
        }
    return n ? sum / n : -1;
}

} // namespace

// Needed for the Tone column of the icon table and for fetching it.
Q_DECLARE_METATYPE(Tone)

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void icons_data();
    void icons();
    void chevronPointsDown();
    void volumeMarkers_data();
    void volumeMarkers();
    void skin_data();
    void skin();
    void spinArrows_data();
    void spinArrows();
    void fontFaces_data();
    void fontFaces();
    void persianShaping_data();
    void persianShaping();

private:
    // Family names by the position of the font file: fn, fb, ft. Filled in initTestCase and
    // compared in fontFaces.
    QStringList m_families[3];
};

void TestResources::initTestCase()
{
    const char *files[] = {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"};
    // Stored as they are, so that the font engine reads them in place (no copies on the heap).
    for (const char *file : files)
        QCOMPARE(QResource(QString::fromLatin1(file)).compressionAlgorithm(), QResource::NoCompression);
    // The ids must come in the order of `files`, because the failure text and m_families use the
    // same index for both.
    const QList<int> ids = Theme::AddFonts();
    QCOMPARE(ids.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Qt returns -1 for a font that it could not load.
        QVERIFY2(ids[i] >= 0, files[i]);
        m_families[i] = QFontDatabase::applicationFontFamilies(ids[i]);
    }
}

void TestResources::icons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Tone>("tone");
    // These names are expected to be light, and each becomes both the row's title and the file
    // name under :/img. A new icon belongs in the list of its tone.
    const char *light[] = {"vid", "aud", "exm", "txt", "dls", "arrow", "side", "side_on", "side_on_v",
                           "pin", "min", "max", "norm", "full", "close", "play", "pause", "volume",
                           "search", "download", "setting", "refresh", "help", "a1l", "a1r", "grip"};
    for (const char *n : light)
        QTest::newRow(n) << QString::fromLatin1(n) << Light;
    QTest::newRow("arrow_b") << QStringLiteral("arrow_b") << Dark;
    for (const char *n : {"pin_on", "play_on", "pause_on", "error", "errory"})
        QTest::newRow(n) << QString::fromLatin1(n) << Colour;
}

void TestResources::icons()
{
    QFETCH(QString, name);
    QFETCH(Tone, tone);
    const QString path = QStringLiteral(":/img/%1.svg").arg(name);
    const QByteArray svg = readResource(path);
    QVERIFY2(!svg.isEmpty(), qPrintable(path));
    // Checked once before the loop, so a file that is no valid SVG is reported by its path and not
    // as one that draws nothing.
    QVERIFY2(!renderSvg(svg, 16).isNull(), qPrintable(path));

    // Thin strokes can vanish at small sizes and not at large ones, so visibility and tone are
    // checked at each size.
    for (int size : {13, 16, 24, 42}) {
        const Coverage c = measure(renderSvg(svg, size));
        // Something visible, and not a filled square.
        QVERIFY2(c.opaque >= size / 2, qPrintable(QStringLiteral("%1 at %2 px draws nothing").arg(name).arg(size)));
        // At 16 px the bounds are at least 8 and fewer than 230 of the 256 pixels.
        QVERIFY2(c.opaque < size * size * 9 / 10, qPrintable(QStringLiteral("%1 at %2 px fills its box").arg(name).arg(size)));
        // Between the limits for light and dark lies a gap from 0.4 to 0.45 that passes as
        // neither. Coloured icons are judged by chroma alone, as their brightness may vary.
        switch (tone) {
        case Light:
            QVERIFY2(c.luma > 0.45, qPrintable(QStringLiteral("%1 too dark for the dark interface (%2)").arg(name).arg(c.luma)));
            break;
        case Dark:
            QVERIFY2(c.luma < 0.4, qPrintable(QStringLiteral("%1 too light for a white box (%2)").arg(name).arg(c.luma)));
            break;
        case Colour:
            QVERIFY2(c.chroma > 0.15, qPrintable(QStringLiteral("%1 shows no accent colour (%2)").arg(name).arg(c.chroma)));
            break;
        }
    }

    // The way the program loads it: through QIcon, by file name.
    const QPixmap pm = QIcon(path).pixmap(16, 16);
    // Asks for the exact size, as an icon engine may return a smaller pixmap than requested.
    QCOMPARE(pm.size(), QSize(16, 16));
    QVERIFY(measure(pm.toImage()).opaque > 0);
}

void TestResources::chevronPointsDown()
{
    // "dw" is "uw" turned by 180 degrees, so the chevron must point down: its
    // middle column sits lower than its outer columns.
    for (const char *name : {"arrow", "arrow_b"}) {
        const QImage img = renderSvg(readResource(QStringLiteral(":/img/%1.svg").arg(QLatin1String(name))), 30);
        // Columns 8 and 22 lie seven pixels to either side of the middle column 15, so both arms
        // are sampled at the same distance.
        const double middle = meanRow(img, 15);
        const double left = meanRow(img, 8);
        const double right = meanRow(img, 22);
        // Has to come before the comparison: an empty outer column gives -1 and would make nearly
        // any middle look lower.
        QVERIFY2(middle >= 0 && left >= 0 && right >= 0, name);
        // The margin of three rows keeps antialiasing from deciding the direction.
        QVERIFY2(middle > left + 3 && middle > right + 3, name);
    }
}

void TestResources::volumeMarkers_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // Volume levels as the volume button maps them: wave 1 = v * 0.02, wave 2 = (v - 50) * 0.02.
    QTest::newRow("0 < 50") << 0 << 50;
    // Level 25 gives wave 1 an opacity of 0.5 and wave 2 one of -0.5, which counts as 0. Level 50
    // gives 1 and 0, so this row tests wave 1.
    QTest::newRow("25 < 50") << 25 << 50;
    QTest::newRow("50 < 100") << 50 << 100;
    // Wave 1 is past full opacity at both levels, 1.2 and 1.8, so the difference has to come from
    // wave 2, which goes from 0.2 to 0.8.
    QTest::newRow("60 < 90") << 60 << 90;
}

void TestResources::volumeMarkers()
{
    QFETCH(int, low);
    QFETCH(int, high);
    const QByteArray svg = readResource(QStringLiteral(":/img/volume.svg"));
    // The replacement below changes each match it finds, so a second marker of either kind would
    // alter a part of the icon that should stay as it is.
    QCOMPARE(svg.count("opacity: 1;"), 1);
    QCOMPARE(svg.count("opacity: 0;"), 1);

    auto atLevel = [&](int v) {
        QByteArray s = svg;
        // At level 50 the two formulas give 1 and 0, so the text comes out as it is stored.
        s.replace("opacity: 1;", "opacity: " + QByteArray::number(v * 0.02) + ";");
        s.replace("opacity: 0;", "opacity: " + QByteArray::number((v - 50) * 0.02) + ";");
        return renderSvg(s, 42);
    };
    // A louder level shows more of the waves (summed alpha, since partial opacity only fades them).
    auto ink = [](const QImage &img) {
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qAlpha(img.pixel(x, y));
        return sum;
    };
    const qint64 a = ink(atLevel(low));
    const qint64 b = ink(atLevel(high));
    QVERIFY2(a > 0, "the speaker itself is always drawn");
    // The louder picture must gain more than 1275 in summed alpha, the worth of five fully opaque
    // pixels, so rounding differences cannot pass as a wave.
    QVERIFY2(b > a + 255 * 5, qPrintable(QStringLiteral("level %1 draws %2, level %3 draws %4").arg(low).arg(a).arg(high).arg(b)));
}

void TestResources::skin_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("window icon") << QStringLiteral(":/skin/icon") << 32;
    QTest::newRow("logo screen") << QStringLiteral(":/skin/logo") << 150;
}

void TestResources::skin()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    // No file suffix: the SVG must be recognised by its content.
    QImageReader reader(path);
    // The format name comes from the image plug-in that recognised the data, so this also shows
    // that the SVG plug-in is present.
    QCOMPARE(reader.format(), QByteArray("svg"));

    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    const QImage fromIcon = icon.pixmap(size, size).toImage();
    QCOMPARE(fromIcon.size(), QSize(size, size));

    // The second way of loading: the pixmap is first drawn at the SVG's own size and then scaled,
    // while the icon is drawn for the requested size.
    QPixmap pm(path);
    QVERIFY(!pm.isNull());
    const QImage fromPixmap = pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    // With the aspect ratio kept, both sides reach `size` only if the drawing is square.
    QCOMPARE(fromPixmap.size(), QSize(size, size));

    for (const QImage &img : {fromIcon, fromPixmap}) {
        const Coverage c = measure(img);
        // More than a quarter of the square must be drawn: over 256 pixels at size 32 and over
        // 5625 at size 150.
        QVERIFY(c.opaque > size * size / 4);
        QVERIFY2(c.chroma > 0.1, "the brand colour is missing");
    }
}

void TestResources::spinArrows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("up");
    QTest::newRow("up") << QStringLiteral(":/img/arw_up.png") << true;
    QTest::newRow("down") << QStringLiteral(":/img/arw_down.png") << false;
}

void TestResources::spinArrows()
{
    QFETCH(QString, path);
    QFETCH(bool, up);
    const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QVERIFY(img.width() >= 7 && img.width() <= 12 && img.height() >= 4 && img.height() <= 8);
    // Counts the clearly visible pixels of a row, which serves as the arrow's width there.
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
        return n;
    };
    const int top = rowInk(0);
    const int bottom = rowInk(img.height() - 1);
    // Both edge rows must contain part of the arrow. With an empty row at the narrow end, the
    // width comparison would pass without proving the shape.
    QVERIFY(top > 0 && bottom > 0);
    if (up)
        QVERIFY2(top < bottom, "the up arrow must be narrow at the top");
    else
        QVERIFY2(top > bottom, "the down arrow must be narrow at the bottom");
    // The arrows must be light, with a stricter limit than the one for the light icons.
    QVERIFY(measure(img).luma > 0.7);
}

void TestResources::fontFaces_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    const QString persian = QStringLiteral("آزمون‌های دوره و ویدئوها ۰۱۲۳۴۵۶۷۸۹ گچپژک؟،");
    const QString latin = QStringLiteral("Scheduled Downloads 0123456789 %:()");
    // The five private-use code points appear in a bold row only, so the regular face is not
    // required to have them.
    const QString icons = QStringLiteral("\uE000\uE001\uE002\uE003\uE004");
    QTest::newRow("regular persian") << false << persian;
    QTest::newRow("regular latin") << false << latin;
    QTest::newRow("bold persian") << true << persian;
    QTest::newRow("bold latin") << true << latin;
    QTest::newRow("bold icons") << true << icons;
}

void TestResources::fontFaces()
{
    QFETCH(bool, bold);
    QFETCH(QString, text);
    // The first two files share one family name and are told apart by weight. The third registers
    // under a name of its own.
    QCOMPARE(m_families[0], QStringList{QStringLiteral("tpfont")});
    QCOMPARE(m_families[1], QStringList{QStringLiteral("tpfont")});
    QCOMPARE(m_families[2], QStringList{QStringLiteral("Roboto")});

    // The point size of -1 asks for the default and is then replaced by the pixel size, which
    // makes the outline limits below plain pixel values.
    QFont font = bold ? QFont(QStringLiteral("tpfont"), -1, QFont::Bold) : QFont(QStringLiteral("tpfont"));
    font.setPixelSize(40);
    const QFontInfo info(font);
    // QFontInfo describes the font that was really matched, so a silent substitute from the system
    // shows up here.
    QCOMPARE(info.family(), QStringLiteral("tpfont"));
    QCOMPARE(info.styleName(), bold ? QStringLiteral("Bold") : QStringLiteral("Regular"));

    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), QStringLiteral("tpfont"));
    QCOMPARE(raw.weight(), bold ? int(QFont::Bold) : int(QFont::Normal));
    // Works on whole code points, so a character outside the basic plane would not be split into
    // two surrogates.
    const QVector<uint> ucs4 = text.toUcs4();
    for (uint c : ucs4) {
        // The space and the zero-width non-joiner in the Persian text have no outline to measure.
        if (c == ' ' || c == 0x200C)
            continue;
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QStringLiteral("U+%1 missing").arg(c, 4, 16, QLatin1Char('0'))));
        const QVector<quint32> glyph = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        QCOMPARE(glyph.size(), 1);
        // Glyph 0 is the font's placeholder for characters it lacks.
        QVERIFY(glyph[0] != 0);
        // A real outline with a real advance, not an empty placeholder.
        const QRectF box = raw.pathForGlyph(glyph[0]).boundingRect();
        QVERIFY2(box.width() > 2 && box.height() > 2, qPrintable(QStringLiteral("U+%1 has no outline").arg(c, 4, 16, QLatin1Char('0'))));
        QVERIFY(raw.advancesForGlyphIndexes(glyph).value(0).x() > 5);
        if (c >= 0xE000) {
            // Icons stand about as tall as a capital.
            const QRectF cap = raw.pathForGlyph(raw.glyphIndexesForString(QStringLiteral("H")).value(0)).boundingRect();
            // If the capital H were 28 px tall, an icon would have to lie between 22.4 and 36.4
            // px.
            QVERIFY(box.height() > cap.height() * 0.8 && box.height() < cap.height() * 1.3);
        }
    }
}

void TestResources::persianShaping_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold") << true;
}

void TestResources::persianShaping()
{
    QFETCH(bool, bold);
    QFont font = bold ? QFont(QStringLiteral("tpfont"), -1, QFont::Bold) : QFont(QStringLiteral("tpfont"));
    font.setPixelSize(40);
    const QRawFont raw = QRawFont::fromFont(font);
    // This lookup maps the character directly, without shaping, so it gives the form of a letter
    // standing alone.
    const quint32 isolated = raw.glyphIndexesForString(QStringLiteral("\u0628")).value(0);

    // Three joined BEH letters shape to initial, medial and final forms, all
    // different from the isolated form that the character map gives.
    QTextLayout layout(QStringLiteral("\u0628\u0628\u0628"), font);
    // The layout has no glyph runs until a line has been created between these two calls.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QVector<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        // Glyph numbers have meaning only within one font, so a run from a fallback font would
        // make the comparisons below worthless.
        QCOMPARE(run.rawFont().familyName(), QStringLiteral("tpfont"));
        glyphs += run.glyphIndexes();
    }
    // Checked first because the comparisons below index three glyphs. It also shows that no letter
    // was dropped or merged.
    QCOMPARE(glyphs.size(), 3);
    QVERIFY(!glyphs.contains(isolated));
    QVERIFY(glyphs[0] != glyphs[1] && glyphs[1] != glyphs[2] && glyphs[0] != glyphs[2]);

    // LAM + ALEF forms the mandatory ligature.
    QTextLayout lig(QStringLiteral("\u0644\u0627"), font);
    lig.beginLayout();
    lig.createLine();
    lig.endLayout();
    int count = 0;
    for (const QGlyphRun &run : lig.glyphRuns())
        count += run.glyphIndexes().size();
    // Two letters must yield a single glyph. Without the ligature rule in the font, the count
    // would be 2.
    QCOMPARE(count, 1);
}

// Pixmaps, icons and fonts need a GUI application object, so the version without a GUI would not
// do here.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
