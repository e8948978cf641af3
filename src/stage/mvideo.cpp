/*
 * Holds the one picture a surface owns. take() swaps in a new frame and counts it, and Show()
 * empties the surface and restarts that count, so the next frame is logged as the first.
 */
#include "mvideo.h"

#include "playback/playmath.h"

#include <QWidget>

extern "C" {
#include <libavutil/frame.h>
}

MVideo::~MVideo() { av_frame_free(&picture); }

void MVideo::take(AVFrame *frame)
{
    // The frame passed in must not be the one already held, as that one is freed here.
    av_frame_free(&picture);
    picture = frame;
    if (!frame)
        return;
    if (shown) {
        shown = false;
        taken = 0;
        qCInfo(lcPlay) << "first picture" << frame->width << "x" << frame->height;
    }
    if (++taken % 100 == 0)
        qCInfo(lcPlay) << "pictures shown" << taken;
}

bool MVideo::Overlay(const QImage &, const QRect &) { return false; }

void MVideo::drop() { av_frame_free(&picture); }

void MVideo::Show(int width, int height)
{
    QWidget *surface = widget();
    if (width <= 0) {
        surface->hide();
        return;
    }
    drop();
    videoWidth = width;
    videoHeight = height;
    shown = true;
    surface->lower();
    surface->show();
    surface->update();
}
