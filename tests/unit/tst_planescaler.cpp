// The painter surface's plane scaler (PlaneScaler) against the truth: a smooth pattern drawn at
// the source size and scaled must match the same pattern drawn at the shown size, in every
// column and row (a vector path that writes wrong values into some columns, as zimg's 512-bit
// one does when it shrinks more than 2:1, fails here). Also the even planes of odd sizes, rows
// that are not aligned for zimg, the untouched picture at its own size, and what it refuses.
#include "playback/planescaler.h"

#include <QtTest>

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// The pattern's brightness at (u, v), the centre of a pixel in 0..1 across the picture: waves
// of up to 0.2 cycles per pixel at 641 wide, so every size here can show it.
double pattern(double u, double v)
{
    const double t = 2 * M_PI;
    return 128 + 40 * std::sin(t * (37 * u + 11 * v)) + 30 * std::sin(t * (100 * u - 60 * v) + 1) +
           20 * std::cos(t * 130 * u) + 15 * std::sin(t * 70 * v + 0.3);
}

// A 4:2:0 picture of the pattern (grey chroma); `align` as av_frame_get_buffer takes it.
AVFrame *picture(int w, int h, AVPixelFormat format, int align)
{
    AVFrame *f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = format;
    f->sample_aspect_ratio = AVRational{1, 1};
    f->pts = 7;
    if (av_frame_get_buffer(f, align) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f->data[0][y * f->linesize[0] + x] = uint8_t(std::lround(pattern((x + 0.5) / w, (y + 0.5) / h)));
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < (h + 1) / 2; ++y)
            memset(f->data[plane] + y * f->linesize[plane], 128, size_t((w + 1) / 2));
    return f;
}

} // namespace

class TestPlaneScaler : public QObject
{
    Q_OBJECT

private slots:
    void matchesThePattern_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("quality");  // vquality
        QTest::addColumn<double>("least");  // dB
        QTest::addColumn<double>("most");   // dB: a sharper filter than the quality's fails
        QTest::newRow("1080p to 930x523, more than 2:1") << QSize(1920, 1080) << QSize(930, 523) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("1080p to 931x524, odd width") << QSize(1920, 1080) << QSize(931, 524) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("1080p to 1280x720") << QSize(1920, 1080) << QSize(1280, 720) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("1080p to 641x361, 3:1") << QSize(1920, 1080) << QSize(641, 361) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("1080p, rows of any length") << QSize(1918, 1080) << QSize(930, 523) << 1 << 1 << 50.0 << 99.0;
        QTest::newRow("odd 1919x1079 source") << QSize(1919, 1079) << QSize(930, 523) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("720p up to 1920x1080") << QSize(1280, 720) << QSize(1920, 1080) << 0 << 1 << 50.0 << 99.0;
        QTest::newRow("bilinear, 1080p to 930x523") << QSize(1920, 1080) << QSize(930, 523) << 0 << 2 << 40.0 << 48.0;
        QTest::newRow("nearest, 1080p to 930x523") << QSize(1920, 1080) << QSize(930, 523) << 0 << 3 << 33.0 << 40.0;
    }

    // Every column and row is within a few levels of the truth on average, and the whole scores
    // the row's PSNR: the filters of the three picture qualities, bicubic, bilinear and nearest,
    // score about 55, 42 and 36 dB on this pattern, so each quality must get its own filter.
    void matchesThePattern()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, shown);
        QFETCH(int, align);
        QFETCH(int, quality);
        QFETCH(double, least);
        QFETCH(double, most);
        PlaneScaler scaler(quality);
        scaler.SetSize(shown.width(), shown.height());
        AVFrame *in = picture(source.width(), source.height(), AV_PIX_FMT_YUV420P, align);
        QVERIFY(in);
        const AVFrame *out = scaler.Scale(in);
        QVERIFY2(out, scaler.Error());
        QVERIFY(out != in);
        QCOMPARE(out->format, int(AV_PIX_FMT_YUV420P));
        QCOMPARE(out->width, PlaneScaler::Even(shown.width()));
        QCOMPARE(out->height, PlaneScaler::Even(shown.height()));
        QCOMPARE(out->pts, int64_t(7));
        // The truth over the planes' even size (their extra column and row are cut later), and
        // over the source's even part (its own odd last column or row is dropped).
        const int w = shown.width(), h = shown.height();
        const double su = double(source.width() & ~1) / source.width(), sv = double(source.height() & ~1) / source.height();
        QVector<double> columns(w), rows(h);
        double total = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double want = pattern((x + 0.5) / PlaneScaler::Even(w) * su, (y + 0.5) / PlaneScaler::Even(h) * sv);
                const double e = std::pow(out->data[0][y * out->linesize[0] + x] - want, 2);
                columns[x] += e / h;
                rows[y] += e / w;
                total += e;
            }
        av_frame_free(&in);
        // (the outermost two of each edge see the filter's edge handling)
        // (nearest picks whole source pixels: up to half a pixel off, so more error per column)
        const double columnLimit = quality == 3 ? 100 : 25;
        for (int x = 2; x < w - 2; ++x)
            QVERIFY2(columns[x] < columnLimit, qPrintable(QStringLiteral("column %1: mean square error %2").arg(x).arg(columns[x])));
        for (int y = 2; y < h - 2; ++y)
            QVERIFY2(rows[y] < columnLimit, qPrintable(QStringLiteral("row %1: mean square error %2").arg(y).arg(rows[y])));
        const double psnr = 10 * std::log10(255.0 * 255.0 / (total / (double(w) * h)));
        QVERIFY2(psnr > least && psnr < most, qPrintable(QStringLiteral("%1 dB").arg(psnr)));
        qDebug("%.1f dB", psnr);
    }

    // A picture already at the shown size goes on as it is (no copy); an odd source at its own
    // size too, though zimg could not take it.
    void ownSizeIsUntouched()
    {
        for (const QSize size : {QSize(1920, 1080), QSize(641, 361)}) {
            PlaneScaler scaler(1);
            scaler.SetSize(size.width(), size.height());
            AVFrame *in = picture(size.width(), size.height(), AV_PIX_FMT_YUVJ420P, 0);
            QVERIFY(in);
            QCOMPARE(scaler.Scale(in), static_cast<const AVFrame *>(in));
            av_frame_free(&in);
        }
    }

    // What it cannot scale gets a message, not a crash: another format, a one-row picture.
    void refusesWhatItCannotScale()
    {
        PlaneScaler scaler(1);
        scaler.SetSize(100, 50);
        AVFrame *in = picture(640, 360, AV_PIX_FMT_YUV420P, 0);
        in->format = AV_PIX_FMT_YUV444P;
        QVERIFY(!scaler.Scale(in));
        QVERIFY(QByteArray(scaler.Error()).contains("4:2:0"));
        av_frame_free(&in);
        in = picture(640, 1, AV_PIX_FMT_YUV420P, 0);
        QVERIFY(!scaler.Scale(in));
        QVERIFY(QByteArray(scaler.Error()).contains("too small"));
        av_frame_free(&in);
        // and it still scales the next good one
        in = picture(640, 360, AV_PIX_FMT_YUV420P, 0);
        const AVFrame *out = scaler.Scale(in);
        QVERIFY2(out, scaler.Error());
        QCOMPARE(out->width, 100);
        av_frame_free(&in);
    }
};

QTEST_APPLESS_MAIN(TestPlaneScaler)
#include "tst_planescaler.moc"
