#pragma once

#include "playmath.h"

#include <QImage>

struct AVFrame;
struct SwsContext;

// Turns the painter surface's queued pictures (8-bit 4:2:0 planes, already at the shown size)
// into RGB32, once, for the picture being shown: libswscale's vector path for unscaled YUV to
// RGB, with the matrix and range the picture is tagged with (VGraph::PictureColour; the decoder
// tags each picture it scaled with its stream's colour). No widgets.
class PictureConverter
{
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    static bool Takes(int pixelFormat);
    // The picture in RGB32, in an image the converter keeps and reuses (drop copies of it before
    // the next call); a null image when it cannot convert the picture.
    const QImage &Convert(const AVFrame *picture);
    // What the last Convert gave (a null image after Release).
    const QImage &Last() const { return rgb; }
    // Lets go of the image and the conversion context.
    void Release();

private:
    SwsContext *sws = nullptr;
    QImage rgb;
    const QImage none;
    PlayMath::Colour colour;
};
