/*
 * Converts a 4:2:0 picture to RGB32 of the same size, keeping the image and the swscale context
 * between calls so that a run of like pictures allocates nothing new. Convert checks the picture,
 * renews what no longer fits, sets the colour conversion and then scales into the image.
 */
#include "pictureconverter.h"

#include "vgraph.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

PictureConverter::~PictureConverter() { Release(); }

bool PictureConverter::Takes(int pixelFormat)
{
    return pixelFormat == AV_PIX_FMT_YUV420P || pixelFormat == AV_PIX_FMT_YUVJ420P;
}

void PictureConverter::Release()
{
    // A null context is accepted here, so Release may be called repeatedly.
    sws_freeContext(sws);
    sws = nullptr;
    rgb = QImage();
}

const QImage &PictureConverter::Convert(const AVFrame *picture)
{
    if (!picture || !Takes(picture->format) || !picture->data[0] || picture->width < 1 || picture->height < 1)
        return none;
    const int w = picture->width, h = picture->height;
    if (rgb.width() != w || rgb.height() != h) {
        rgb = QImage();  // (before the new one: never two alive)
        rgb = QImage(w, h, QImage::Format_RGB32);
        if (rgb.isNull())
            return none;
    }
    // Returns the context passed in if size and format still match, else frees it and makes
    // another.
    SwsContext *next = sws_getCachedContext(sws, w, h, AVPixelFormat(picture->format), w, h, AV_PIX_FMT_RGB32,
                                            SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!next) {
        sws = nullptr;  // (sws_getCachedContext freed it)
        return none;
    }
    const PlayMath::Colour c =
        VGraph::PictureColour(picture->colorspace, picture->color_range, picture->format, w, h);
    if (next != sws || c != colour) {
        sws = next;
        colour = c;
        // Every matrix other than BT.709 and BT.2020 is read with the BT.601 coefficients.
        const int space = c.matrix == PlayMath::Matrix::Bt709    ? SWS_CS_ITU709
                          : c.matrix == PlayMath::Matrix::Bt2020 ? SWS_CS_BT2020
                                                                 : SWS_CS_ITU601;
        // Read with the picture's matrix and range, written as full-range RGB.
        sws_setColorspaceDetails(sws, sws_getCoefficients(space), c.full ? 1 : 0, sws_getCoefficients(space), 1, 0,
                                 1 << 16, 1 << 16);
    }
    // If a caller still holds a copy of the image, bits() detaches and allocates a new one.
    uint8_t *to[4] = {rgb.bits(), nullptr, nullptr, nullptr};
    const int toStride[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
    // swscale returns the number of rows written; anything but h counts as failure.
    if (sws_scale(sws, picture->data, picture->linesize, 0, h, to, toStride) != h)
        return none;
    return rgb;
}
