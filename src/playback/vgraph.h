#pragma once

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVFilterContext;
struct AVFilterGraph;

#include "planescaler.h"
#include "playmath.h"

#include <memory>

// The player's video decoder and video filter graph, built the same way for the decoder
// thread and for the playback benchmark. No widgets; the caller's thread owns the objects.
namespace VGraph {

// Opens the decoder of a video stream as the player does (one decoding thread).
// Returns 0, or the player's failure code (610 to 613) with *detail the library's error (or 0).
// On failure *codec may hold a context that the caller frees.
int OpenDecoder(const AVCodecParameters *parameters, AVCodecContext **codec, int *detail);

struct Graph
{
    AVFilterGraph *graph = nullptr;  // owned by the caller: avfilter_graph_free
    AVFilterContext *in = nullptr;   // "vin", the buffer source
    AVFilterContext *out = nullptr;  // "vout", the buffer sink
    AVFilterContext *convert = nullptr;  // "vscale", which gives RGB32; null when the graph gives YUV
    // Scales 4:2:0 pictures before "vin" (Push) for the painter surface, to ScaledSize.
    std::unique_ptr<PlaneScaler> scaler;
    PlayMath::Colour colour;    // what the graph was built for
};

// The scaler's output for an area of width x height device pixels (PlayMath::PictureSize of
// the decoder's picture at its shown width, PlayMath::ShownWidth of its sample aspect ratio);
// the RGB pictures' size, at build and by Resize.
PlayMath::Size ScaledSize(const AVCodecContext *codec, int width, int height);

// The matrix and range a picture is converted with, from its tags (AVColorSpace, AVColorRange),
// its pixel format (AVPixelFormat) and its size. A named matrix is taken: BT.601 (smpte170m,
// bt470bg, and fcc, nearly the same), BT.709 (and smpte240m, nearly the same), BT.2020 (either
// luminance kind; the constant one has no matrix, this is its nearest). Any other, unnamed
// included, is BT.709 for pictures of at least 1280 wide or 720 high and BT.601 for smaller
// ones, as HD and SD video are made. Full range when tagged so (pc, jpeg) or the format is a
// yuvj one, else limited.
PlayMath::Colour PictureColour(int colorspace, int range, int pixelFormat, int width, int height);

// Sends the scaler the size for an area of width x height device pixels, for the next picture.
// Returns 0, or the player's failure code 702 (width) or 703 (height) with *detail the
// library's error.
int Resize(Graph *g, const AVCodecContext *codec, int width, int height, int *detail);

// Hands a decoded picture to the graph: for the painter surface's 4:2:0 pictures, scaled by
// the PlaneScaler and tagged with the graph's colour. The caller keeps its reference. Returns
// av_buffersrc_add_frame_flags's result, or AVERROR_EXTERNAL when the scaler failed
// (g->scaler->Error() says why).
int Push(Graph *g, AVFrame *frame);

// The graph's next picture, as av_buffersink_get_frame, at the planned size.
int Pull(const Graph &g, AVFrame *frame);

// Builds and configures the video graph. A surface that takes YUV planes (yuv = true): buffer
// "vin" -> buffersink "vout". The painter surface, for 8-bit 4:2:0 pictures (nearly all
// H.264): the same, with a PlaneScaler before it (Push) that scales them to ScaledSize; they
// wait in the output queue as planes, and the surface turns the one it shows into RGB
// (PictureConverter). For other formats: buffer "vin" -> scale "vscale" (to ScaledSize, aspect
// kept, the filter of vquality; reads the samples with `colour`, writes full-range RGB) ->
// format rgb32 "vformat" -> buffersink "vout". The options cannot change in a built graph: for
// other colours build anew. Returns 0, or the player's failure code (614 to 632, 716) with
// *detail the library's error (or 0); g->graph is set as soon as it exists.
int Build(const AVCodecContext *codec, AVRational timeBase, bool yuv, int width, int height, int vquality,
          PlayMath::Colour colour, Graph *g, int *detail);

} // namespace VGraph
