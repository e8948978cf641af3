/*
 * Opens a stream's decoder and builds the libavfilter graph that its pictures pass through. Build
 * picks one of two shapes: a bare source-to-sink link, whose pictures may be scaled beforehand by
 * a PlaneScaler, or a chain that scales and converts to RGB inside the graph. Whether g->scaler is
 * set records that choice, and Push, Pull and Resize branch on it, so they need a Graph that Build
 * has finished. Pictures go in through Push and come out through Pull.
 */
#include "vgraph.h"

#include "playmath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace VGraph {

namespace {

// The filter comes back allocated but not initialised: avfilter_init_str must run on it before it
// is linked. The graph owns it, and the instance name is what avfilter_graph_send_command later
// uses to find it.
AVFilterContext *makeFilter(AVFilterGraph *graph, const char *filter, const char *name)
{
    return avfilter_graph_alloc_filter(graph, avfilter_get_by_name(filter), name);
}

} // namespace

int OpenDecoder(const AVCodecParameters *parameters, AVCodecContext **codec, int *detail)
{
    *detail = 0;
    const AVCodec *c = avcodec_find_decoder(parameters->codec_id);
    if (!c)
        return 610;
    if (!(*codec = avcodec_alloc_context3(c)))
        return 611;
    // Must run before avcodec_open2, which reads the size, format and extradata copied here.
    int r = avcodec_parameters_to_context(*codec, parameters);
    // The comma expression stores the library's error first, then returns this step's own code;
    // Build uses the same form.
    if (r < 0)
        return *detail = r, 612;
    (*codec)->thread_count = 1;
    (*codec)->thread_type = FF_THREAD_FRAME;
    if ((r = avcodec_open2(*codec, c, nullptr)) < 0)
        return *detail = r, 613;
    return 0;
}

PlayMath::Colour PictureColour(int colorspace, int range, int pixelFormat, int width, int height)
{
    PlayMath::Colour c;
    switch (colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_SMPTE240M: c.matrix = PlayMath::Matrix::Bt709; break;
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_FCC: c.matrix = PlayMath::Matrix::Bt601; break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: c.matrix = PlayMath::Matrix::Bt2020; break;
    // Either dimension is enough: an untagged 960x720 picture gets BT.709, an 854x480 one BT.601.
    default: c.matrix = width >= 1280 || height >= 720 ? PlayMath::Matrix::Bt709 : PlayMath::Matrix::Bt601;
    }
    switch (pixelFormat) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: c.full = true; break;
    // An unspecified range counts as limited; only the yuvj formats above override the tag.
    default: c.full = range == AVCOL_RANGE_JPEG;
    }
    return c;
}

PlayMath::Size ScaledSize(const AVCodecContext *codec, int width, int height)
{
    const AVRational sar = codec->sample_aspect_ratio;
    return PlayMath::PictureSize(width, height, PlayMath::ShownWidth(codec->width, sar.num, sar.den), codec->height);
}

// With a PlaneScaler the graph itself is untouched, and the size applies to pictures pushed from
// now on. Otherwise the graph must contain "vscale".
int Resize(Graph *g, const AVCodecContext *codec, int width, int height, int *detail)
{
    *detail = 0;
    const PlayMath::Size size = ScaledSize(codec, width, height);
    if (g->scaler) {
        g->scaler->SetSize(size.width, size.height);
        return 0;
    }
    // The temporary QByteArray lives until the call returns, so the text pointer stays valid.
    // Width and height are separate commands: after a 703 the new width is already in force.
    if ((*detail = avfilter_graph_send_command(g->graph, "vscale", "w", QByteArray::number(size.width).constData(),
                                               nullptr, 0, 0)) < 0)
        return 702;
    if ((*detail = avfilter_graph_send_command(g->graph, "vscale", "h", QByteArray::number(size.height).constData(),
                                               nullptr, 0, 0)) < 0)
        return 703;
    *detail = 0;
    return 0;
}

// The source's format check is skipped because, after a Resize, scaled pictures may no longer have
// the size "vin" was declared with.
int Push(Graph *g, AVFrame *frame)
{
    AVFrame *f = g->scaler ? g->scaler->Scale(frame) : frame;
    // Without a scaler a null frame stops here too, so it cannot reach the source, where
    // libavfilter would read it as the end of the stream.
    if (!f)
        return AVERROR_EXTERNAL;
    // For example, an untagged 1920x1080 picture shrunk to 640x360 would be judged BT.601 by
    // PictureColour; tagging it from g->colour keeps the BT.709 of the full size.
    if (g->scaler) {
        // The planes are converted when shown, by their tags: the colour rule's size edge
        // must see the stream's size, not the shown one.
        f->colorspace = g->colour.matrix == PlayMath::Matrix::Bt709    ? AVCOL_SPC_BT709
                        : g->colour.matrix == PlayMath::Matrix::Bt2020 ? AVCOL_SPC_BT2020_NCL
                                                                       : AVCOL_SPC_SMPTE170M;
        f->color_range = g->colour.full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    }
    // The buffer source takes a reference of its own (KEEP_REF).
    return av_buffersrc_add_frame_flags(g->in, f, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT);
}

int Pull(const Graph &g, AVFrame *frame)
{
    const int r = av_buffersink_get_frame(g.out, frame);
    // The scaler's planes have even sizes: their extra column and row go (no pixel moves;
    // 4:2:0 planes of the odd size are the same planes).
    if (r >= 0 && g.scaler) {
        const int w = g.scaler->Width(), h = g.scaler->Height();
        // For a planned 853x480 the planes are 854x480 and the frame is cut back to 853. A picture
        // queued before a Resize usually fails this test and keeps its own size.
        if (frame->width == PlaneScaler::Even(w) && frame->height == PlaneScaler::Even(h)) {
            frame->width = w;
            frame->height = h;
        }
    }
    return r;
}

// Expects a fresh Graph, since an earlier scaler or convert pointer is not cleared. The filters
// belong to g->graph, so freeing it after a failure also releases those already made.
int Build(const AVCodecContext *codec, AVRational timeBase, bool yuv, int width, int height, int vquality,
          PlayMath::Colour colour, Graph *g, int *detail)
{
    *detail = 0;
    int r;
    if (!(g->graph = avfilter_graph_alloc()))
        return 614;
    const bool planes = !yuv && PlaneScaler::Takes(codec->pix_fmt);
    const PlayMath::Size size = ScaledSize(codec, width, height);
    g->colour = colour;
    g->graph->thread_type = AVFILTER_THREAD_SLICE;
    // Two slice threads for libswscale's one-step scaler: as many as the cores of a small
    // machine; each more is a scaler context of its own.
    g->graph->nb_threads = yuv || planes ? 1 : 2;
    if (!(g->in = makeFilter(g->graph, "buffer", "vin")))
        return 615;
    int inWidth = codec->width, inHeight = codec->height;
    if (planes) {
        g->scaler = std::make_unique<PlaneScaler>(vquality);
        g->scaler->SetSize(size.width, size.height);
        // "vin" has to be declared with the size Push will deliver: the decoder's own when nothing
        // is scaled, else the even plane size.
        if (size.width != codec->width || size.height != codec->height)
            inWidth = PlaneScaler::Even(size.width), inHeight = PlaneScaler::Even(size.height);
    }
    const QByteArray vinArgs = PlayMath::VinArgs(inWidth, inHeight, codec->pix_fmt, codec->sample_aspect_ratio.num,
                                                 codec->sample_aspect_ratio.den, timeBase.num, timeBase.den)
                                   .toLatin1();
    if ((r = avfilter_init_str(g->in, vinArgs.constData())) < 0)
        return *detail = r, 616;
    if (!(g->out = makeFilter(g->graph, "buffersink", "vout")))
        return 623;
    if ((r = avfilter_init_str(g->out, nullptr)) < 0)
        return *detail = r, 624;
    if (yuv || planes) {
        if ((r = avfilter_link(g->in, 0, g->out, 0)) < 0)
            return *detail = r, 631;
    } else {
        if (!(g->convert = makeFilter(g->graph, "scale", "vscale")))
            return 625;
        g->convert->thread_type = AVFILTER_THREAD_SLICE;
        // The colour options only where the samples are YUV: an RGB or grey source has no
        // matrix, and libswscale keeps its own rules for them.
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(codec->pix_fmt));
        // So yuv420p and nv12 count, with three components and neither flag; gray8 has one
        // component, rgb24 carries the RGB flag and pal8 the palette flag.
        const bool ycbcr = desc && desc->nb_components >= 3 && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
        QString args = PlayMath::VscaleArgs(size.width, size.height, vquality);
        if (ycbcr)
            args += QLatin1Char(':') + PlayMath::ColourArgs(colour, true);
        const QByteArray convertArgs = args.toLatin1();
        if ((r = avfilter_init_str(g->convert, convertArgs.constData())) < 0)
            return *detail = r, 626;
        // Pins the sink's input to one format, which makes "vscale" do the conversion; rgb32 is
        // FFmpeg's name for the 32-bit layout in native byte order.
        AVFilterContext *format = makeFilter(g->graph, "format", "vformat");
        if (!format)
            return 716;
        if ((r = avfilter_init_str(format, "pix_fmts=rgb32")) < 0)
            return *detail = r, 627;
        if ((r = avfilter_link(g->in, 0, g->convert, 0)) < 0)
            return *detail = r, 628;
        if ((r = avfilter_link(g->convert, 0, format, 0)) < 0)
            return *detail = r, 629;
        if ((r = avfilter_link(format, 0, g->out, 0)) < 0)
            return *detail = r, 630;
    }
    // Comes last because it checks the links and negotiates sizes and formats over the whole
    // graph.
    if ((r = avfilter_graph_config(g->graph, nullptr)) < 0)
        return *detail = r, 632;
    return 0;
}

} // namespace VGraph
