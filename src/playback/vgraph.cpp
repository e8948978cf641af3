#include "vgraph.h"

#include "playmath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavutil/pixdesc.h>
}

namespace VGraph {

namespace {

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
    int r = avcodec_parameters_to_context(*codec, parameters);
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
    default: c.matrix = width >= 1280 || height >= 720 ? PlayMath::Matrix::Bt709 : PlayMath::Matrix::Bt601;
    }
    switch (pixelFormat) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: c.full = true; break;
    default: c.full = range == AVCOL_RANGE_JPEG;
    }
    return c;
}

PlayMath::Size ScaledSize(const AVCodecContext *codec, int width, int height)
{
    const AVRational sar = codec->sample_aspect_ratio;
    return PlayMath::PictureSize(width, height, PlayMath::ShownWidth(codec->width, sar.num, sar.den), codec->height);
}

int Build(const AVCodecContext *codec, AVRational timeBase, bool yuv, int width, int height, int vquality,
          PlayMath::Colour colour, Graph *g, int *detail)
{
    *detail = 0;
    int r;
    if (!(g->graph = avfilter_graph_alloc()))
        return 614;
    g->graph->thread_type = AVFILTER_THREAD_SLICE;
    // Two slice threads for the scaler: as many as the cores of a small machine; each more
    // is a scaler context of its own.
    g->graph->nb_threads = yuv ? 1 : 2;
    if (!(g->in = makeFilter(g->graph, "buffer", "vin")))
        return 615;
    const QByteArray vinArgs = PlayMath::VinArgs(codec->width, codec->height, codec->pix_fmt,
                                                 codec->sample_aspect_ratio.num, codec->sample_aspect_ratio.den,
                                                 timeBase.num, timeBase.den)
                                   .toLatin1();
    if ((r = avfilter_init_str(g->in, vinArgs.constData())) < 0)
        return *detail = r, 616;
    if (!(g->out = makeFilter(g->graph, "buffersink", "vout")))
        return 623;
    if ((r = avfilter_init_str(g->out, nullptr)) < 0)
        return *detail = r, 624;
    if (yuv) {
        if ((r = avfilter_link(g->in, 0, g->out, 0)) < 0)
            return *detail = r, 631;
    } else {
        if (!(g->scale = makeFilter(g->graph, "scale", "vscale")))
            return 625;
        g->scale->thread_type = AVFILTER_THREAD_SLICE;
        const bool twoSteps = codec->pix_fmt == AV_PIX_FMT_YUV420P || codec->pix_fmt == AV_PIX_FMT_YUVJ420P;
        // The colour options only where the samples are YUV: an RGB or grey source has no
        // matrix, and libswscale keeps its own rules for them.
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(codec->pix_fmt));
        const bool ycbcr = desc && desc->nb_components >= 3 && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
        const PlayMath::Size size = ScaledSize(codec, width, height);
        QString vscaleArgs = PlayMath::VscaleArgs(size.width, size.height, vquality);
        if (ycbcr)
            vscaleArgs += QLatin1Char(':') + PlayMath::ColourArgs(colour, !twoSteps);
        const QByteArray scaleArgs = vscaleArgs.toLatin1();
        if ((r = avfilter_init_str(g->scale, scaleArgs.constData())) < 0)
            return *detail = r, 626;
        AVFilterContext *format = makeFilter(g->graph, "format", "vformat");
        if (!format)
            return 716;
        if ((r = avfilter_init_str(format, "pix_fmts=rgb32")) < 0)
            return *detail = r, 627;
        if ((r = avfilter_link(g->in, 0, g->scale, 0)) < 0)
            return *detail = r, 628;
        AVFilterContext *last = g->scale;
        if (twoSteps) {
            AVFilterContext *planes = makeFilter(g->graph, "format", "vplanes");
            AVFilterContext *convert = makeFilter(g->graph, "scale", "vconvert");
            if (!planes || !convert)
                return 716;
            const QByteArray planesArgs = QByteArray("pix_fmts=") + av_get_pix_fmt_name(codec->pix_fmt);
            if ((r = avfilter_init_str(planes, planesArgs.constData())) < 0)
                return *detail = r, 627;
            // Unscaled conversion is quick: one thread, no slice threads of its own.
            convert->nb_threads = 1;
            // The size of each picture it gets (the default, "init", would keep the first one
            // and stretch every picture to it after a resize command to "vscale").
            const QByteArray convertArgs = "eval=frame:" + PlayMath::ColourArgs(colour, true).toLatin1();
            if ((r = avfilter_init_str(convert, convertArgs.constData())) < 0)
                return *detail = r, 626;
            if ((r = avfilter_link(g->scale, 0, planes, 0)) < 0 || (r = avfilter_link(planes, 0, convert, 0)) < 0)
                return *detail = r, 629;
            last = convert;
        }
        if ((r = avfilter_link(last, 0, format, 0)) < 0)
            return *detail = r, 629;
        if ((r = avfilter_link(format, 0, g->out, 0)) < 0)
            return *detail = r, 630;
    }
    if ((r = avfilter_graph_config(g->graph, nullptr)) < 0)
        return *detail = r, 632;
    return 0;
}

} // namespace VGraph
