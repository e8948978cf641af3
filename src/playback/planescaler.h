#pragma once

struct AVBufferPool;
struct AVFrame;
struct zimg_filter_graph;

// Scales 8-bit 4:2:0 pictures (yuv420p, yuvj420p) plane by plane with zimg, for the painter
// surface's graph, which then only turns them into RGB. zimg's vector paths shrink a 1080p
// picture to half its width in about a third of libswscale's time, at the same filter.
//
// 4:2:0 planes have even sizes: a picture is scaled to its size rounded up to even, and the
// extra column and row are cut from the RGB picture (VGraph::Pull). A source of odd size loses
// its last column or row before scaling. No widgets; the caller's thread owns the object.
class PlaneScaler
{
public:
    // The filter of the picture quality setting: 1 (and any other) bicubic with libswscale's
    // default shape (B = 0, C = 0.6), 2 bilinear, 3 nearest.
    explicit PlaneScaler(int vquality);
    ~PlaneScaler();
    PlaneScaler(const PlaneScaler &) = delete;
    PlaneScaler &operator=(const PlaneScaler &) = delete;

    static bool Takes(int pixelFormat);
    static int Even(int n) { return n + (n & 1); }

    // The shown size of the next pictures (at least 1 x 1).
    void SetSize(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    // `in` scaled to Even(Width()) x Even(Height()), with its properties, in a frame the scaler
    // keeps (valid until the next call); `in` itself when it already has the shown size. Null
    // when zimg fails (Error() says why).
    AVFrame *Scale(AVFrame *in);
    const char *Error() const { return error; }

private:
    bool rebuild(const AVFrame *in);

    int vquality, width = 1, height = 1;
    zimg_filter_graph *graph = nullptr;
    void *tmp = nullptr;
    AVFrame *out = nullptr;
    AVFrame *staging = nullptr;  // a copy of a picture whose rows zimg cannot take as they are
    AVBufferPool *pool = nullptr;
    int poolBytes = 0;
    // What the zimg graph was built for.
    int inWidth = 0, inHeight = 0, inFormat = -1, inChroma = -1, outWidth = 0, outHeight = 0;
    char error[160] = {};
};
