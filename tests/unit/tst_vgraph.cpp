// The player's video graph (VGraph) on real pictures: the painter surface's graph scales to the
// size PlayMath::PictureSize gives, and the picture turns into RGB32 (in the graph, or in the
// surface's PictureConverter) with the right colours up to its last column and row, also after
// the decoder's resizes; the GPU surface's graph hands the planes on untouched. The colour rule (PictureColour: tags, the HD size edge,
// yuvj) and the painter graph's conversion with the matrix and range it is built for.
#include "playback/pictureconverter.h"
#include "playback/vgraph.h"

#include <QtTest>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

Q_DECLARE_METATYPE(AVPixelFormat)
Q_DECLARE_METATYPE(PlayMath::Colour)

namespace {

struct Yuv
{
    int y, u, v;
};
// Pure red and blue: limited range (BT.601) and full range.
constexpr Yuv RedTv{81, 90, 240}, BlueTv{41, 240, 110};
constexpr Yuv RedPc{76, 85, 255}, BluePc{29, 255, 107};

// A picture of w x h in a planar YUV format: the left half red, the right half blue.
AVFrame *halves(int w, int h, AVPixelFormat format, int64_t pts)
{
    AVFrame *f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = format;
    f->pts = pts;
    f->sample_aspect_ratio = AVRational{1, 1};
    if (av_frame_get_buffer(f, 0) < 0)
        return nullptr;
    const bool full = format == AV_PIX_FMT_YUVJ420P;
    const Yuv red = full ? RedPc : RedTv, blue = full ? BluePc : BlueTv;
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < 3; ++plane) {
        const int pw = plane ? AV_CEIL_RSHIFT(w, d->log2_chroma_w) : w;
        const int ph = plane ? AV_CEIL_RSHIFT(h, d->log2_chroma_h) : h;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const Yuv c = x < pw / 2 ? red : blue;
                f->data[plane][y * f->linesize[plane] + x] = uint8_t(plane == 0 ? c.y : plane == 1 ? c.u : c.v);
            }
    }
    return f;
}

// A picture of w x h in a planar YUV format, all of one colour, without colour tags (as a
// stream that names none gives them): the graph must use the colour it was built for.
AVFrame *flat(int w, int h, AVPixelFormat format, Yuv c)
{
    AVFrame *f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = format;
    f->sample_aspect_ratio = AVRational{1, 1};
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < 3; ++plane) {
        const int pw = plane ? AV_CEIL_RSHIFT(w, d->log2_chroma_w) : w;
        const int ph = plane ? AV_CEIL_RSHIFT(h, d->log2_chroma_h) : h;
        for (int y = 0; y < ph; ++y)
            memset(f->data[plane] + y * f->linesize[plane], plane == 0 ? c.y : plane == 1 ? c.u : c.v, size_t(pw));
    }
    return f;
}

// A picture of the painter surface's graph as the surface shows it: RGB32 from the graph, or
// 4:2:0 planes turned into RGB32 (as the surface does) with their tagged colour.
QImage shown(const AVFrame *f, PictureConverter &converter)
{
    if (f->format == AV_PIX_FMT_RGB32)
        return QImage(f->data[0], f->width, f->height, f->linesize[0], QImage::Format_RGB32).copy();
    return converter.Convert(f).copy();
}

// The RGB of one pixel.
QColor pixel(const QImage &image, int x, int y) { return QColor::fromRgb(image.pixel(x, y) & 0xFFFFFF); }

bool near(const QColor &c, int r, int g, int b)
{
    return qAbs(c.red() - r) <= 24 && qAbs(c.green() - g) <= 24 && qAbs(c.blue() - b) <= 24;
}

struct Run
{
    AVCodecContext *codec = avcodec_alloc_context3(nullptr);
    VGraph::Graph g;
    ~Run()
    {
        avfilter_graph_free(&g.graph);
        avcodec_free_context(&codec);
    }
    // Pushes one picture and returns what the graph gives for it (null on failure).
    AVFrame *pass(AVFrame *in)
    {
        if (!in || VGraph::Push(&g, in) < 0) {
            av_frame_free(&in);
            return nullptr;
        }
        av_frame_free(&in);
        AVFrame *out = av_frame_alloc();
        if (VGraph::Pull(g, out) < 0)
            av_frame_free(&out);
        return out;
    }
    // The decoder's resize, for an area of width x height.
    bool resize(int width, int height)
    {
        int detail = 0;
        return VGraph::Resize(&g, codec, width, height, &detail) == 0;
    }
};

} // namespace

class TestVGraph : public QObject
{
    Q_OBJECT

private slots:
    void painterGraph_data()
    {
        QTest::addColumn<AVPixelFormat>("format");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("sar");  // the pixels' width:height
        QTest::newRow("yuv420p 1080p") << AV_PIX_FMT_YUV420P << QSize(1920, 1080) << QSize(1, 1);
        QTest::newRow("yuvj420p 1080p") << AV_PIX_FMT_YUVJ420P << QSize(1920, 1080) << QSize(1, 1);
        QTest::newRow("yuv444p 1080p") << AV_PIX_FMT_YUV444P << QSize(1920, 1080) << QSize(1, 1);
        QTest::newRow("yuv420p odd 640x361") << AV_PIX_FMT_YUV420P << QSize(640, 361) << QSize(1, 1);
        // Wide pixels: 16:9 on screen, not 5:4.
        QTest::newRow("yuv420p 720x576 64:45") << AV_PIX_FMT_YUV420P << QSize(720, 576) << QSize(64, 45);
        QTest::newRow("yuv420p 1440x1080 4:3") << AV_PIX_FMT_YUV420P << QSize(1440, 1080) << QSize(4, 3);
    }

    // Every area's picture has the planned size and, as the surface shows it, red on the left
    // and blue on the right from the first to the last column and row: a column or row left
    // unwritten at the edges (a vector path that stops short of an odd width) shows there.
    void painterGraph()
    {
        QFETCH(AVPixelFormat, format);
        QFETCH(QSize, video);
        QFETCH(QSize, sar);
        Run run;
        run.codec->width = video.width();
        run.codec->height = video.height();
        run.codec->pix_fmt = format;
        run.codec->sample_aspect_ratio = AVRational{sar.width(), sar.height()};
        int detail = 0;
        QCOMPARE(VGraph::Build(run.codec, AVRational{1, 30}, false, 930, 600, 1, VGraph::PictureColour(AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED, format, 1, 1), &run.g, &detail), 0);
        // 4:2:0 pictures are scaled before the graph; other formats by the graph's "vscale".
        QCOMPARE(bool(run.g.scaler), format != AV_PIX_FMT_YUV444P);
        QCOMPARE(bool(run.g.convert), format == AV_PIX_FMT_YUV444P);
        PictureConverter converter;
        const QList<QSize> areas{{930, 600}, {549, 600}, {1280, 800}, {1920, 1080}, {333, 187}, {930, 600}};
        for (int i = 0; i < areas.size(); ++i) {
            const QSize area = areas[i];
            if (i > 0)
                QVERIFY(run.resize(area.width(), area.height()));
            AVFrame *out = run.pass(halves(video.width(), video.height(), format, i));
            QVERIFY2(out, qPrintable(QStringLiteral("no picture for %1x%2").arg(area.width()).arg(area.height())));
            const PlayMath::Size want = PlayMath::PictureSize(
                area.width(), area.height(), PlayMath::ShownWidth(video.width(), sar.width(), sar.height()), video.height());
            if (sar.width() != sar.height()) {
                const double shape = double(out->width) / out->height;
                const double true_ = double(video.width()) * sar.width() / sar.height() / video.height();
                QVERIFY2(qAbs(shape / true_ - 1) < 0.02, qPrintable(QString("shown at %1, not %2").arg(shape).arg(true_)));
            }
            const QString where = QStringLiteral("area %1x%2").arg(area.width()).arg(area.height());
            // 4:2:0 pictures wait as planes, other formats leave the graph as RGB32.
            QCOMPARE(out->format, int(format == AV_PIX_FMT_YUV444P ? AV_PIX_FMT_RGB32 : format));
            QVERIFY2(out->width == want.width && out->height == want.height,
                     qPrintable(where + QStringLiteral(": picture %1x%2").arg(out->width).arg(out->height)));
            const QImage image = shown(out, converter);
            QVERIFY(!image.isNull());
            const int w = image.width(), h = image.height();
            for (int y : {0, h / 2, h - 1}) {
                for (int x : {0, w / 4, w / 2 - w / 16}) {
                    const QColor c = pixel(image, x, y);
                    QVERIFY2(near(c, 255, 0, 0), qPrintable(where + QStringLiteral(": (%1, %2) is %3, not red").arg(x).arg(y).arg(c.name())));
                }
                for (int x : {w / 2 + w / 16, 3 * w / 4, w - 1}) {
                    const QColor c = pixel(image, x, y);
                    QVERIFY2(near(c, 0, 0, 255), qPrintable(where + QStringLiteral(": (%1, %2) is %3, not blue").arg(x).arg(y).arg(c.name())));
                }
            }
            av_frame_free(&out);
        }
    }

    void pictureColour_data()
    {
        QTest::addColumn<int>("colorspace");
        QTest::addColumn<int>("range");
        QTest::addColumn<AVPixelFormat>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("matrix");
        QTest::addColumn<bool>("full");
        const int bt601 = int(PlayMath::Matrix::Bt601), bt709 = int(PlayMath::Matrix::Bt709),
                  bt2020 = int(PlayMath::Matrix::Bt2020);
        const int none = AVCOL_SPC_UNSPECIFIED, anyRange = AVCOL_RANGE_UNSPECIFIED;
        const AVPixelFormat yuv = AV_PIX_FMT_YUV420P;
        // Untagged: HD from 1280 wide or 720 high.
        QTest::newRow("untagged 1280x720") << none << anyRange << yuv << QSize(1280, 720) << bt709 << false;
        QTest::newRow("untagged 1280x534") << none << anyRange << yuv << QSize(1280, 534) << bt709 << false;
        QTest::newRow("untagged 960x720") << none << anyRange << yuv << QSize(960, 720) << bt709 << false;
        QTest::newRow("untagged 1279x719") << none << anyRange << yuv << QSize(1279, 719) << bt601 << false;
        QTest::newRow("untagged 640x360") << none << anyRange << yuv << QSize(640, 360) << bt601 << false;
        QTest::newRow("untagged 1920x1080") << none << anyRange << yuv << QSize(1920, 1080) << bt709 << false;
        QTest::newRow("ycgco 640x360, no matrix of ours") << int(AVCOL_SPC_YCGCO) << anyRange << yuv << QSize(640, 360) << bt601 << false;
        // Tagged: the tag, whatever the size.
        QTest::newRow("smpte170m 1280x720") << int(AVCOL_SPC_SMPTE170M) << anyRange << yuv << QSize(1280, 720) << bt601 << false;
        QTest::newRow("bt470bg 1920x1080") << int(AVCOL_SPC_BT470BG) << anyRange << yuv << QSize(1920, 1080) << bt601 << false;
        QTest::newRow("bt709 640x360") << int(AVCOL_SPC_BT709) << anyRange << yuv << QSize(640, 360) << bt709 << false;
        QTest::newRow("bt2020nc 3840x2160") << int(AVCOL_SPC_BT2020_NCL) << anyRange << yuv << QSize(3840, 2160) << bt2020 << false;
        QTest::newRow("bt2020nc 640x360") << int(AVCOL_SPC_BT2020_NCL) << anyRange << yuv << QSize(640, 360) << bt2020 << false;
        // Range: the tag, else limited, except the yuvj formats.
        QTest::newRow("pc yuv420p") << int(AVCOL_SPC_BT709) << int(AVCOL_RANGE_JPEG) << yuv << QSize(1280, 720) << bt709 << true;
        QTest::newRow("tv yuv420p") << int(AVCOL_SPC_BT709) << int(AVCOL_RANGE_MPEG) << yuv << QSize(1280, 720) << bt709 << false;
        QTest::newRow("untagged yuvj420p") << none << anyRange << AV_PIX_FMT_YUVJ420P << QSize(640, 360) << bt601 << true;
        QTest::newRow("untagged yuvj422p HD") << none << anyRange << AV_PIX_FMT_YUVJ422P << QSize(1280, 720) << bt709 << true;
        QTest::newRow("pc yuvj420p") << none << int(AVCOL_RANGE_JPEG) << AV_PIX_FMT_YUVJ420P << QSize(640, 360) << bt601 << true;
        QTest::newRow("untagged yuv444p") << none << anyRange << AV_PIX_FMT_YUV444P << QSize(640, 360) << bt601 << false;
    }

    void pictureColour()
    {
        QFETCH(int, colorspace);
        QFETCH(int, range);
        QFETCH(AVPixelFormat, format);
        QFETCH(QSize, size);
        QFETCH(int, matrix);
        QFETCH(bool, full);
        const PlayMath::Colour c = VGraph::PictureColour(colorspace, range, format, size.width(), size.height());
        QCOMPARE(PlayMath::MatrixName(c.matrix), PlayMath::MatrixName(PlayMath::Matrix(matrix)));
        QCOMPARE(c.full, full);
    }

    void painterColour_data()
    {
        QTest::addColumn<AVPixelFormat>("format");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<PlayMath::Colour>("colour");
        QTest::addColumn<QVector<int>>("yuv");
        QTest::addColumn<QColor>("rgb");
        const PlayMath::Colour bt601{PlayMath::Matrix::Bt601, false}, bt709{PlayMath::Matrix::Bt709, false},
            bt2020{PlayMath::Matrix::Bt2020, false}, bt601pc{PlayMath::Matrix::Bt601, true},
            bt709pc{PlayMath::Matrix::Bt709, true};
        const QColor cyan(0, 191, 191), red(255, 0, 0), green(0, 255, 0);
        // 75 % cyan as each matrix codes it; read with the other matrix it is far off (red 16
        // or green 170), which is how libswscale's default showed BT.709 pictures.
        QTest::newRow("bt709 yuv420p") << AV_PIX_FMT_YUV420P << QSize(1280, 720) << bt709 << QVector<int>{145, 147, 44} << cyan;
        QTest::newRow("bt601 yuv420p") << AV_PIX_FMT_YUV420P << QSize(1280, 720) << bt601 << QVector<int>{131, 156, 44} << cyan;
        QTest::newRow("bt709 yuv444p one step") << AV_PIX_FMT_YUV444P << QSize(1280, 720) << bt709 << QVector<int>{145, 147, 44} << cyan;
        QTest::newRow("bt2020 yuv420p") << AV_PIX_FMT_YUV420P << QSize(3840, 2160) << bt2020 << QVector<int>{74, 97, 240} << red;
        // Full range, in a yuvj format and in a plain one tagged so: the scaling step keeps
        // the planes' range, the conversion reads it.
        QTest::newRow("bt601 yuvj420p full") << AV_PIX_FMT_YUVJ420P << QSize(640, 360) << bt601pc << QVector<int>{76, 85, 255} << red;
        QTest::newRow("bt709 yuv420p full") << AV_PIX_FMT_YUV420P << QSize(1280, 720) << bt709pc << QVector<int>{182, 30, 12} << green;
        QTest::newRow("bt709 yuv444p full") << AV_PIX_FMT_YUV444P << QSize(1280, 720) << bt709pc << QVector<int>{182, 30, 12} << green;
    }

    // The painter surface's graph converts with the colour it is built for, scaled to a view
    // and at the picture's own size, to full-range RGB (within 6 of 255).
    void painterColour()
    {
        QFETCH(AVPixelFormat, format);
        QFETCH(QSize, video);
        QFETCH(PlayMath::Colour, colour);
        QFETCH(QVector<int>, yuv);
        QFETCH(QColor, rgb);
        for (const QSize area : {QSize(930, 600), video}) {
            Run run;
            run.codec->width = video.width();
            run.codec->height = video.height();
            run.codec->pix_fmt = format;
            run.codec->sample_aspect_ratio = AVRational{1, 1};
            int detail = 0;
            QCOMPARE(VGraph::Build(run.codec, AVRational{1, 30}, false, area.width(), area.height(), 1, colour, &run.g, &detail), 0);
            AVFrame *out = run.pass(flat(video.width(), video.height(), format, Yuv{yuv[0], yuv[1], yuv[2]}));
            QVERIFY(out);
            PictureConverter converter;
            const QImage image = shown(out, converter);
            QVERIFY(!image.isNull());
            const QColor c = pixel(image, image.width() / 2, image.height() / 2);
            av_frame_free(&out);
            QVERIFY2(qAbs(c.red() - rgb.red()) <= 6 && qAbs(c.green() - rgb.green()) <= 6 && qAbs(c.blue() - rgb.blue()) <= 6,
                     qPrintable(QStringLiteral("area %1x%2: %3, not %4").arg(area.width()).arg(area.height()).arg(c.name(), rgb.name())));
        }
    }

    // The GPU surface's graph: the decoder's planes, unscaled and unconverted.
    void planesGraph()
    {
        Run run;
        run.codec->width = 1920;
        run.codec->height = 1080;
        run.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        run.codec->sample_aspect_ratio = AVRational{1, 1};
        int detail = 0;
        QCOMPARE(VGraph::Build(run.codec, AVRational{1, 30}, true, 930, 600, 1, PlayMath::Colour{}, &run.g, &detail), 0);
        QVERIFY(!run.g.convert);
        AVFrame *out = run.pass(halves(1920, 1080, AV_PIX_FMT_YUV420P, 0));
        QVERIFY(out);
        QCOMPARE(out->format, int(AV_PIX_FMT_YUV420P));
        QCOMPARE(out->width, 1920);
        QCOMPARE(out->height, 1080);
        QCOMPARE(int(out->data[0][10]), RedTv.y);
        QCOMPARE(int(out->data[0][1910]), BlueTv.y);
        av_frame_free(&out);
    }
};

QTEST_APPLESS_MAIN(TestVGraph)
#include "tst_vgraph.moc"
