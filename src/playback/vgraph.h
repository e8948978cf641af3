#pragma once

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFilterContext;
struct AVFilterGraph;

#include "playmath.h"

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
    AVFilterContext *scale = nullptr;  // "vscale"; null for a YUV surface
};

// The scaler's output for an area of width x height device pixels (PlayMath::PictureSize of
// the decoder's picture at its shown width, PlayMath::ShownWidth of its sample aspect ratio);
// the values of the "vscale" filter's w and h, at build and by command.
PlayMath::Size ScaledSize(const AVCodecContext *codec, int width, int height);

// The matrix and range a picture is converted with, from its tags (AVColorSpace, AVColorRange),
// its pixel format (AVPixelFormat) and its size. A named matrix is taken: BT.601 (smpte170m,
// bt470bg, and fcc, nearly the same), BT.709 (and smpte240m, nearly the same), BT.2020 (either
// luminance kind; the constant one has no matrix, this is its nearest). Any other, unnamed
// included, is BT.709 for pictures of at least 1280 wide or 720 high and BT.601 for smaller
// ones, as HD and SD video are made. Full range when tagged so (pc, jpeg) or the format is a
// yuvj one, else limited.
PlayMath::Colour PictureColour(int colorspace, int range, int pixelFormat, int width, int height);

// Builds and configures the video graph: buffer -> buffersink for a surface that takes YUV
// planes (yuv = true), else buffer "vin" -> scale "vscale" (to ScaledSize, aspect kept,
// flags of vquality) -> format rgb32 "vformat" -> buffersink "vout". For 8-bit 4:2:0
// pictures (nearly all H.264) the scaler keeps the planes ("vplanes", the decoder's format)
// and a second scale "vconvert" turns them into RGB32 at the same size: libswscale's
// vector paths for planar scaling and for unscaled YUV to RGB cost far less than its
// one-step scaling into packed RGB. The filter that turns YUV into RGB (vconvert, else vscale)
// reads the samples with `colour` and writes full-range RGB; a planes-keeping vscale keeps
// their range. The options cannot change in a built graph: for other colours build anew.
// Returns 0, or the player's failure code
// (614 to 632, 716) with *detail the library's error (or 0); g->graph is set as soon as it exists.
int Build(const AVCodecContext *codec, AVRational timeBase, bool yuv, int width, int height, int vquality,
          PlayMath::Colour colour, Graph *g, int *detail);

} // namespace VGraph
