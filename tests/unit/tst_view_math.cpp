/*
 * Checks the arithmetic behind the video view and its small widgets: placing the picture, time and
 * volume display, hiding after idle ticks, slider bands, chapter lookup and the ring's arc. Most
 * slots run once per row of their _data partner and compare one result with literal values. Slider
 * bands are first painted into a string with one character per pixel, so a failure shows the bar
 * as text.
 */
#include "stage/viewmath.h"
#include "widgets/widgetmath.h"

#include <QtTest>

using WidgetMath::Band;

Q_DECLARE_METATYPE(QVector<Band>)

namespace {

// Which kind is painted last (on top) at each pixel: '.' nothing, 't' track, 'f' fetched, 'p' played.
QString pixels(const QVector<Band> &bands, int width)
{
    QString row(width, QLatin1Char('.'));
    // The band's kind is used as the index here, so the marks must stay in the numeric order of
    // the kinds.
    const char marks[] = {'t', 'f', 'p'};
    // Bands are painted in list order, so a later one hides an earlier one. The end of a band is
    // inclusive, and both ends are clipped so that a band reaching past the bar cannot write
    // outside the row.
    for (const Band &b : bands)
        for (int x = qMax(0, b.from); x <= b.to && x < width; ++x)
            row[x] = QLatin1Char(marks[b.kind]);
    return row;
}

} // namespace

class TestViewMath : public QObject
{
    Q_OBJECT

private slots:
    // The video fills one side of the view, the other side is rounded to the nearest pixel, and
    // the offset is rounded down. For the tall view 1000 x 1080 / 1920 = 562.5 gives 563, and
    // (1000 - 563) / 2 gives 218.
    void letterbox_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("tall view") << QSize(1000, 1000) << QSize(1920, 1080) << QRect(0, 218, 1000, 563);
        QTest::newRow("wide view") << QSize(1000, 400) << QSize(1920, 1080) << QRect(144, 0, 711, 400);
        QTest::newRow("exact fit") << QSize(1280, 720) << QSize(1280, 720) << QRect(0, 0, 1280, 720);
        QTest::newRow("portrait video") << QSize(800, 600) << QSize(720, 1280) << QRect(231, 0, 338, 600);
        // Without a video size there is no ratio to keep, so the whole view is returned.
        QTest::newRow("no video size") << QSize(800, 600) << QSize(0, 0) << QRect(0, 0, 800, 600);
    }
    void letterbox()
    {
        QFETCH(QSize, view);
        QFETCH(QSize, video);
        QFETCH(QRect, expected);
        QCOMPARE(ViewMath::Letterbox(view.width(), view.height(), video.width(), video.height()), expected);
    }

    // A picture slightly smaller than the surface is centred at its own size, with offsets rounded
    // down: 943 - 928 = 15 gives x = 7. One that is 16 narrower, much shorter, or larger in either
    // direction is stretched over the whole surface.
    void picturePlace_data()
    {
        QTest::addColumn<QSize>("surface");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("scaler's picture, centred") << QSize(930, 523) << QSize(928, 522) << QRect(1, 0, 928, 522);
        QTest::newRow("same size") << QSize(1920, 1080) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        QTest::newRow("side bar view") << QSize(549, 309) << QSize(544, 306) << QRect(2, 1, 544, 306);
        QTest::newRow("portrait") << QSize(338, 600) << QSize(336, 596) << QRect(1, 2, 336, 596);
        QTest::newRow("15 narrower") << QSize(943, 531) << QSize(928, 522) << QRect(7, 4, 928, 522);
        QTest::newRow("before a resize: stretched") << QSize(930, 523) << QSize(544, 306) << QRect(0, 0, 930, 523);
        QTest::newRow("larger: stretched") << QSize(930, 523) << QSize(1920, 1080) << QRect(0, 0, 930, 523);
        QTest::newRow("16 narrower: stretched") << QSize(944, 531) << QSize(928, 522) << QRect(0, 0, 944, 531);
        QTest::newRow("much shorter: stretched") << QSize(930, 600) << QSize(928, 522) << QRect(0, 0, 930, 600);
        QTest::newRow("wider: stretched") << QSize(928, 530) << QSize(930, 523) << QRect(0, 0, 928, 530);
    }

    void picturePlace()
    {
        QFETCH(QSize, surface);
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(ViewMath::PicturePlace(surface.width(), surface.height(), picture.width(), picture.height()), expected);
    }

    // The remaining time is duration less position with a minus sign in front: 600 - 75 = 525
    // seconds, shown as -08:45. The same format serves both halves of the text.
    void timeText_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("remaining");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("elapsed") << 75 << 600 << false << "mm:ss" << "01:15/10:00";
        QTest::newRow("remaining") << 75 << 600 << true << "mm:ss" << "-08:45/10:00";
        QTest::newRow("hours") << 3725 << 7200 << false << "h:mm:ss" << "1:02:05/2:00:00";
        QTest::newRow("seconds only") << 7 << 42 << false << "ss" << "07/42";
        QTest::newRow("short minutes") << 65 << 299 << true << "m:ss" << "-3:54/4:59";
    }
    void timeText()
    {
        QFETCH(int, position);
        QFETCH(int, duration);
        QFETCH(bool, remaining);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(ViewMath::TimeText(position, duration, remaining, format), text);
    }

    // The first opacity becomes value / 50 and the second value / 50 - 1, so 25 gives 0.5 and
    // -0.5. The rows for 0 and 100 matter most: there one path's new text equals the other's old
    // text, so replacing them one after the other over the whole string would change a path twice,
    // whichever came first.
    void volumeIcon_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("silent") << 0 << QByteArray("<path style=\"opacity: 0;\"/><path style=\"opacity: -1;\"/>");
        QTest::newRow("half") << 50 << QByteArray("<path style=\"opacity: 1;\"/><path style=\"opacity: 0;\"/>");
        QTest::newRow("quarter") << 25 << QByteArray("<path style=\"opacity: 0.5;\"/><path style=\"opacity: -0.5;\"/>");
        QTest::newRow("full") << 100 << QByteArray("<path style=\"opacity: 2;\"/><path style=\"opacity: 1;\"/>");
    }
    void volumeIcon()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, svg);
        QCOMPARE(ViewMath::VolumeSvg("<path style=\"opacity: 1;\"/><path style=\"opacity: 0;\"/>", value), svg);
    }

    void autoHideOnThirdTick()
    {
        ViewMath::AutoHide idle;
        idle.Activity();
        QVERIFY(!idle.Tick());
        QVERIFY(!idle.Tick());
        QVERIFY(idle.visible);
        // Tick returns true just once, on the tick that hides, so a caller can act on the change
        // itself.
        QVERIFY(idle.Tick());
        QVERIFY(!idle.visible);
        QVERIFY(!idle.Tick());  // later ticks change nothing
        idle.Activity();
        QVERIFY(idle.visible);
        QVERIFY(!idle.Tick());
    }

    // A chapter at pixel x leaves x - 1 and x unpainted, so 6 clears pixels 5 and 6, and 0 clears
    // only pixel 0. Played lies over fetched: with value 8 and 0.25 fetched, the three fetched
    // pixels do not show.
    void sliderPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<double>("fetched");
        QTest::addColumn<QVector<int>>("chapters");
        QTest::addColumn<QString>("row");
        // 12 pixels, 12 units: one pixel a unit.
        QTest::newRow("no chapters") << 12 << 3 << 12 << 0.5 << QVector<int>() << "pppffftttttt";
        QTest::newRow("nothing fetched") << 12 << 0 << 12 << 0.0 << QVector<int>() << "tttttttttttt";
        // A maximum of 0 or less must not be divided by; nothing counts as played, while the
        // fetched share still fills the bar.
        QTest::newRow("maximum 0") << 12 << 0 << 0 << 1.0 << QVector<int>() << "ffffffffffff";
        QTest::newRow("maximum -3") << 8 << 0 << -3 << 1.0 << QVector<int>() << "ffffffff";
        QTest::newRow("chapter at 0 leaves pixel 0") << 12 << 12 << 12 << 1.0 << QVector<int>({0}) << ".ppppppppppp";
        QTest::newRow("chapter at 6") << 12 << 12 << 12 << 1.0 << QVector<int>({0, 6}) << ".pppp..ppppp";
        QTest::newRow("played stops before gap") << 12 << 8 << 12 << 0.25 << QVector<int>({6}) << "ppppp..ptttt";
    }
    void sliderPixels()
    {
        QFETCH(int, width);
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(double, fetched);
        QFETCH(QVector<int>, chapters);
        QFETCH(QString, row);
        QCOMPARE(pixels(WidgetMath::SliderBands(width, value, maximum, fetched, chapters), width), row.left(width));
    }

    void sliderGapsOfASeekBar()
    {
        // A 240-second item with chapters at 0, 60 and 120, on a 240-pixel bar.
        const QString row = pixels(WidgetMath::SliderBands(240, 240, 240, 1.0, {0, 60, 120}), 240);
        QCOMPARE(row.at(0), QLatin1Char('.'));
        QCOMPARE(row.mid(58, 4), QString("p..p"));
        QCOMPARE(row.mid(118, 4), QString("p..p"));
        // One pixel for the chapter at 0 and two each for those at 60 and 120.
        QCOMPARE(row.count('.'), 5);
    }

    // A chapter begins one pixel before its start, at the left pixel of its gap: the third starts
    // at 120, yet x = 119 already belongs to it.
    void chapterAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("chapter");
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("inside the second") << 100 << 1;
        QTest::newRow("just before the third") << 118 << 1;
        QTest::newRow("third") << 119 << 2;
        QTest::newRow("end") << 239 << 2;
    }
    void chapterAt()
    {
        QFETCH(int, x);
        QFETCH(int, chapter);
        QCOMPARE(WidgetMath::ChapterAt(x, 240, 240, {0, 60, 120}), chapter);
        // With a length of 0 no position can be mapped to a chapter, so the answer is -1 for each
        // x.
        QCOMPARE(WidgetMath::ChapterAt(x, 240, 0, {0, 60, 120}), -1);
    }

    // The span grows from 720 to 5040 over phase 0 to 1 and shrinks back by phase 2. The start
    // moves 3600 in the first half and 7920 in the second, the extra 4320 being what the span
    // loses, so the far end keeps moving forward. Half the time, rounded down, is added to the
    // start: 1501 gives 750.
    void ring_data()
    {
        QTest::addColumn<double>("phase");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        QTest::newRow("start") << 0.0 << 0 << 0 << -720;
        QTest::newRow("half grown") << 0.5 << 500 << -(1800 + 250) << -2880;
        QTest::newRow("fully grown") << 1.0 << 1000 << -(3600 + 500) << -5040;
        QTest::newRow("shrinking") << 1.5 << 1501 << -(7560 + 750) << -2880;
        QTest::newRow("end of loop") << 2.0 << 2000 << -(11520 + 1000) << -720;
    }
    void ring()
    {
        QFETCH(double, phase);
        QFETCH(int, time);
        QFETCH(int, start);
        QFETCH(int, span);
        const WidgetMath::Arc arc = WidgetMath::RingArc(phase, time);
        QCOMPARE(arc.start, start);
        QCOMPARE(arc.span, span);
    }

    void percent()
    {
        QCOMPARE(WidgetMath::Percent(0.5), QString("50%"));
        // 12.5 rounds up to 13; rounding halves to even would give 12.
        QCOMPARE(WidgetMath::Percent(0.125), QString("13%"));
        QCOMPARE(WidgetMath::Percent(0.994), QString("99%"));
        QCOMPARE(WidgetMath::Percent(0.0), QString("0%"));
    }
};

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestViewMath)
#include "tst_view_math.moc"
