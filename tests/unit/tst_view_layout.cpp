/*
 * Checks the ViewLayout helpers that strip line breaks from HTML, build a text page, and size
 * images and the background behind them in whole pixels. Qt Test runs each private slot, and a
 * slot with a partner ending in _data runs once per row, fetching the columns by name. The class
 * holds no fields, so rows and slots do not depend on each other.
 */
#include "library/viewlayout.h"

#include <QtTest>
#include <limits>

class TestViewLayout : public QObject
{
    Q_OBJECT

private slots:
    // A break goes only when an img or pre tag follows it with nothing but white space between,
    // and that white space goes too. A break before text or before another element such as p
    // stays.
    void dropBreaks_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before img") << "word<br><img src='a.png'>"
                                    << "word<img src='a.png'>";
        QTest::newRow("self-closing, white space, newline") << "word<br/> \n\t<img src='a.png'>"
                                                            << "word<img src='a.png'>";
        QTest::newRow("before pre") << "a<br><pre>x</pre>"
                                    << "a<pre>x</pre>";
        QTest::newRow("each of several") << "<br><img src=a><br/><img src=b>"
                                         << "<img src=a><img src=b>";
        QTest::newRow("text between stays") << "a<br>b<img src=a>"
                                            << "a<br>b<img src=a>";
        QTest::newRow("before other element stays") << "a<br><p>b</p>"
                                                    << "a<br><p>b</p>";
        QTest::newRow("after img stays") << "<img src=a><br>b"
                                         << "<img src=a><br>b";
    }
    void dropBreaks()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(ViewLayout::DropBreaks(html), expected);
    }

    void textPage()
    {
        // Lower-casing reaches beyond ASCII (Ä becomes ä), and the body loses the break and the
        // blank before its img, as with DropBreaks.
        QCOMPARE(ViewLayout::TextPage("Intro ÄND Setup", "<p>x<br> <img src='/d/a.png'></p>"),
                 QString("<h2 style='text-align: center;'>intro änd setup</h2><p>x<img src='/d/a.png'></p>"));
    }

    // With images the space is the view less 42 pixels, so 600 leaves 558, and the result is the
    // smaller of that and the natural width. Views of 342 and 341 lie on either side of the point
    // where a 300 pixel image stops fitting.
    void imageWidth_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("hasImages");
        QTest::addColumn<int>("natural");
        QTest::addColumn<int>("expected");
        QTest::newRow("2000 in 600") << 600 << true << 2000 << 558;
        QTest::newRow("2000 in 1200") << 1200 << true << 2000 << 1158;
        QTest::newRow("300 in 1200 not enlarged") << 1200 << true << 300 << 300;
        QTest::newRow("300 in 342 exactly fits") << 342 << true << 300 << 300;
        QTest::newRow("300 in 341 shrinks") << 341 << true << 300 << 299;
        // A natural width of -1 must come through as it is, not turn into the 558 available.
        QTest::newRow("unreadable stays -1") << 600 << true << -1 << -1;
        QTest::newRow("no images: width - 1") << 600 << false << 2000 << 599;
    }
    void imageWidth()
    {
        QFETCH(int, view);
        QFETCH(bool, hasImages);
        QFETCH(int, natural);
        QFETCH(int, expected);
        QCOMPARE(ViewLayout::ImageWidth(natural, ViewLayout::ImageSpace(view, hasImages)), expected);
    }

    // With s the longer and t the shorter side, the background is s + m wide and s + 2m high. The
    // image is a square of side t - k, where k is t / 3 rounded down: 301 gives k = 100 and a side
    // of 201.
    void imageGeometry_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QRect>("background");
        QTest::addColumn<QRect>("image");
        // s = 1000, m = 16; t = 500, k = 166
        QTest::newRow("1000 x 500") << QSize(1000, 500) << QRect(-16, -250, 1016, 1032)
                                    << QRect(333, 83, 334, 334);
        // s = 1000, m = 16; t = 500, k = 166: (500 - 1000) / 2 - 16 rounds toward zero
        QTest::newRow("500 x 1000") << QSize(500, 1000) << QRect(-266, 0, 1016, 1032)
                                    << QRect(83, 333, 334, 334);
        // odd sizes: (301 - 1000) / 2 = -349 and (1000 - 301 + 100) / 2 = 399 round toward zero
        QTest::newRow("301 x 1000") << QSize(301, 1000) << QRect(-365, 0, 1016, 1032)
                                    << QRect(50, 399, 201, 201);
        // Here k is 19, so the image side is 59 - 19 = 40 and it starts at 19 / 2 = 9.
        QTest::newRow("59 x 59, no margin") << QSize(59, 59) << QRect(0, 0, 59, 59) << QRect(9, 9, 40, 40);
        QTest::newRow("empty view") << QSize(0, 0) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
    }
    void imageGeometry()
    {
        QFETCH(QSize, view);
        QFETCH(QRect, background);
        QFETCH(QRect, image);
        const ViewLayout::ImageRects r = ViewLayout::ImageGeometry(view.width(), view.height());
        QCOMPARE(r.background, background);
        QCOMPARE(r.image, image);
    }

    void backgroundCoversEveryView()
    {
        // Sizes start at 1 because QRect::contains is false for a null rectangle, which an empty
        // view gives. Steps of 7 and 11 mix odd and even sides, where rounding could bare an edge.
        for (int w = 1; w <= 400; w += 7)
            for (int h = 1; h <= 400; h += 11) {
                const ViewLayout::ImageRects r = ViewLayout::ImageGeometry(w, h);
                QVERIFY2(r.background.contains(QRect(0, 0, w, h)),
                         qPrintable(QString("%1 x %2").arg(w).arg(h)));
                QVERIFY2(QRect(0, 0, w, h).contains(r.image), qPrintable(QString("%1 x %2").arg(w).arg(h)));
            }
    }

    // The height is width x naturalHeight / naturalWidth, rounded down: 100 x 2 / 3 gives 66. A
    // natural width of 0 gives 0 instead of a division by zero.
    void proportionalHeight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("naturalWidth");
        QTest::addColumn<int>("naturalHeight");
        QTest::addColumn<int>("expected");
        QTest::newRow("400 x 300 at 200") << 200 << 400 << 300 << 150;
        QTest::newRow("rounds down") << 100 << 3 << 2 << 66;
        QTest::newRow("no natural size") << 200 << 0 << 300 << 0;
        // 100000 × 50000 does not fit in 32 bits
        QTest::newRow("64-bit product") << 100000 << 100000 << 50000 << 50000;
        // The result is small, but the product of 3000 and the largest int on the way to it needs
        // 64 bits.
        QTest::newRow("large image, small label")
            << 3000 << std::numeric_limits<int>::max() << std::numeric_limits<int>::max() << 3000;
    }
    void proportionalHeight()
    {
        QFETCH(int, width);
        QFETCH(int, naturalWidth);
        QFETCH(int, naturalHeight);
        QFETCH(int, expected);
        QCOMPARE(ViewLayout::ProportionalHeight(width, naturalWidth, naturalHeight), expected);
    }
};

QTEST_APPLESS_MAIN(TestViewLayout)
#include "tst_view_layout.moc"
