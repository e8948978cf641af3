/*
 * Resizes 8-bit planar 4:2:0 pictures with zimg without changing their format. Scale returns the
 * input itself when it already has the target size; otherwise rebuild makes sure the filter graph
 * fits, the input is copied if its rows are badly aligned, and the graph writes into a pooled
 * buffer. The graph, scratch memory and both helper frames are kept from call to call, so one
 * object serves one caller at a time. A null result leaves the reason in error.
 */
#include "planescaler.h"

#include <cstdio>
#include <cstring>

#include <zimg.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
}

namespace {

// zimg's vector paths want rows on 32-byte boundaries.
constexpr int Align = 32;

// Both the start of a plane and its stride must be multiples of 32, or later rows would lose the
// alignment of the first.
bool aligned(const AVFrame *f)
{
    for (int i = 0; i < 3; ++i)
        if (reinterpret_cast<uintptr_t>(f->data[i]) % Align || f->linesize[i] % Align)
            return false;
    return true;
}

zimg_chroma_location_e chromaLocation(int location)
{
    switch (location) {
    case AVCHROMA_LOC_CENTER: return ZIMG_CHROMA_CENTER;
    case AVCHROMA_LOC_TOPLEFT: return ZIMG_CHROMA_TOP_LEFT;
    case AVCHROMA_LOC_TOP: return ZIMG_CHROMA_TOP;
    case AVCHROMA_LOC_BOTTOMLEFT: return ZIMG_CHROMA_BOTTOM_LEFT;
    case AVCHROMA_LOC_BOTTOM: return ZIMG_CHROMA_BOTTOM;
    default: return ZIMG_CHROMA_LEFT;  // H.264's and MPEG-2's, and what an untagged stream means
    }
}

} // namespace

PlaneScaler::PlaneScaler(int vquality)
    : vquality(vquality)
{
}

PlaneScaler::~PlaneScaler()
{
    zimg_filter_graph_free(graph);
    av_free(tmp);
    av_frame_free(&out);
    av_frame_free(&staging);
    // Buffers still referenced elsewhere stay valid: the pool is really freed when the last of
    // them comes back.
    av_buffer_pool_uninit(&pool);
}

bool PlaneScaler::Takes(int pixelFormat)
{
    return pixelFormat == AV_PIX_FMT_YUV420P || pixelFormat == AV_PIX_FMT_YUVJ420P;
}

void PlaneScaler::SetSize(int width_, int height_)
{
    // Zero or negative sizes become 1. The new size takes effect at the next Scale.
    width = width_ > 0 ? width_ : 1;
    height = height_ > 0 ? height_ : 1;
}

bool PlaneScaler::rebuild(const AVFrame *in)
{
    // Chroma planes have half the width and height, so the sizes given to zimg are even. An input
    // 853 wide is read as 852, leaving out its last column.
    const int w = in->width & ~1, h = in->height & ~1, ow = Even(width), oh = Even(height);
    if (graph && w == inWidth && h == inHeight && in->format == inFormat && in->chroma_location == inChroma &&
        ow == outWidth && oh == outHeight)
        return true;
    zimg_filter_graph_free(graph);
    graph = nullptr;
    av_freep(&tmp);
    // The key is stored before the build, but a failed build leaves graph null, so the next call
    // tries again rather than taking the match as success.
    inWidth = w, inHeight = h, inFormat = in->format, inChroma = in->chroma_location;
    outWidth = ow, outHeight = oh;

    zimg_image_format src, dst;
    zimg_image_format_default(&src, ZIMG_API_VERSION);
    src.width = unsigned(w);
    src.height = unsigned(h);
    src.pixel_type = ZIMG_PIXEL_BYTE;
    // These are shifts, not factors: 1 halves the chroma planes in each direction.
    src.subsample_w = src.subsample_h = 1;
    src.color_family = ZIMG_COLOR_YUV;
    src.depth = 8;
    src.pixel_range = in->format == AV_PIX_FMT_YUVJ420P || in->color_range == AVCOL_RANGE_JPEG ? ZIMG_RANGE_FULL : ZIMG_RANGE_LIMITED;
    src.chroma_location = chromaLocation(in->chroma_location);
    // Copying the whole description keeps range, depth and chroma position equal on both sides, so
    // the graph only resizes.
    dst = src;
    dst.width = unsigned(ow);
    dst.height = unsigned(oh);

    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    switch (vquality) {
    case 3: params.resample_filter = ZIMG_RESIZE_POINT; break;
    case 2: params.resample_filter = ZIMG_RESIZE_BILINEAR; break;
    default:
        params.resample_filter = ZIMG_RESIZE_BICUBIC;
        params.filter_param_a = 0;  // B
        params.filter_param_b = 0.6;  // C
    }
    params.resample_filter_uv = params.resample_filter;
    params.filter_param_a_uv = params.filter_param_a;
    params.filter_param_b_uv = params.filter_param_b;
    // Not ZIMG_CPU_AUTO_64B: the 512-bit paths of zimg 3.0.4 write wrong values into every
    // 16th column when they shrink a picture more than 2:1.
    params.cpu_type = ZIMG_CPU_AUTO;

    size_t size = 0;
    // A side of 1 has been rounded down to 0 by now; the message gives the size before rounding.
    if (w < 2 || h < 2)
        std::snprintf(error, sizeof error, "picture of %dx%d too small to scale", in->width, in->height);
    else if (!(graph = zimg_filter_graph_build(&src, &dst, &params)) ||
             zimg_filter_graph_get_tmp_size(graph, &size) != ZIMG_ERROR_SUCCESS || !(tmp = av_malloc(size ? size : 1)))
        zimg_get_last_error(error, sizeof error);
    else
        return true;
    // Scratch memory is the last thing obtained, so on failure tmp is still null and only the
    // graph may need freeing.
    zimg_filter_graph_free(graph);
    graph = nullptr;
    return false;
}

AVFrame *PlaneScaler::Scale(AVFrame *in)
{
    // The result is either this same frame or the scaler's own out, so the caller must not free it
    // without comparing. out is overwritten by the next call that scales.
    if (in->width == width && in->height == height)
        return in;
    if (!Takes(in->format)) {
        std::snprintf(error, sizeof error, "not a 4:2:0 picture");
        return nullptr;
    }
    if (!rebuild(in))
        return nullptr;
    const AVFrame *src = in;
    if (!aligned(in)) {
        if (!staging)
            staging = av_frame_alloc();
        if (staging) {
            // Unreferencing also clears format and size, which av_frame_get_buffer needs; they
            // must be set after it and before the allocation.
            av_frame_unref(staging);
            staging->format = in->format;
            staging->width = in->width;
            staging->height = in->height;
        }
        if (!staging || av_frame_get_buffer(staging, 64) < 0 || av_frame_copy(staging, in) < 0) {
            std::snprintf(error, sizeof error, "no memory for a picture");
            return nullptr;
        }
        // The copy supplies pixels only; timestamps and other properties are still taken from in.
        src = staging;
    }

    // The output planes come from a pool: the graph lets go of them after converting.
    const int bytes = av_image_get_buffer_size(AVPixelFormat(in->format), outWidth, outHeight, 64);
    // One pool serves one buffer size: 1280x720 needs 921600 bytes of luma and twice 230400 of
    // chroma, 1382400 in all. Buffers of the old pool that are still in use survive its release.
    if (!pool || bytes != poolBytes) {
        av_buffer_pool_uninit(&pool);
        poolBytes = bytes;
        pool = bytes > 0 ? av_buffer_pool_init(size_t(bytes) + 64, nullptr) : nullptr;
    }
    if (!out)
        out = av_frame_alloc();
    if (!out || !pool) {
        std::snprintf(error, sizeof error, "no memory for a picture");
        return nullptr;
    }
    // Drops the scaler's hold on the previous result; whoever needs that picture longer must have
    // taken a reference of its own.
    av_frame_unref(out);
    if (!(out->buf[0] = av_buffer_pool_get(pool)) ||
        av_image_fill_arrays(out->data, out->linesize, out->buf[0]->data, AVPixelFormat(in->format), outWidth,
                             outHeight, 64) < 0 ||
        av_frame_copy_props(out, in) < 0) {
        av_frame_unref(out);
        std::snprintf(error, sizeof error, "no memory for a picture");
        return nullptr;
    }
    // av_frame_copy_props does not copy format or size. It does copy the aspect ratio, which is
    // corrected next: 640x480 with square pixels scaled to 320x480 gets 2:1.
    out->format = in->format;
    out->width = outWidth;
    out->height = outHeight;
    // The same shape on screen: pixels as much wider as the picture got narrower.
    if (in->sample_aspect_ratio.num > 0 && in->sample_aspect_ratio.den > 0)
        av_reduce(&out->sample_aspect_ratio.num, &out->sample_aspect_ratio.den,
                  int64_t(in->sample_aspect_ratio.num) * outHeight * inWidth,
                  int64_t(in->sample_aspect_ratio.den) * outWidth * inHeight, 1 << 30);

    zimg_image_buffer_const from;
    std::memset(&from, 0, sizeof from);
    from.version = ZIMG_API_VERSION;
    zimg_image_buffer to;
    std::memset(&to, 0, sizeof to);
    to.version = ZIMG_API_VERSION;
    for (int i = 0; i < 3; ++i) {
        from.plane[i].data = src->data[i];
        from.plane[i].stride = src->linesize[i];
        // This mask tells zimg that the whole plane is in memory, not a ring of a few rows.
        from.plane[i].mask = ZIMG_BUFFER_MAX;
        to.plane[i].data = out->data[i];
        to.plane[i].stride = out->linesize[i];
        to.plane[i].mask = ZIMG_BUFFER_MAX;
    }
    // The four null arguments are the optional row callbacks, not needed with whole planes on both
    // sides.
    if (zimg_filter_graph_process(graph, &from, &to, tmp, nullptr, nullptr, nullptr, nullptr) != ZIMG_ERROR_SUCCESS) {
        zimg_get_last_error(error, sizeof error);
        av_frame_unref(out);
        return nullptr;
    }
    return out;
}
