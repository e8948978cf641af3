#pragma once

#include <QPoint>
#include <QSize>

struct AVFrame;
class QImage;
class QRect;
class QWidget;

// A video surface of the player view: where decoded pictures appear. It owns the picture it
// shows until the next one replaces it. Interface thread only.
class MVideo
{
public:
    virtual ~MVideo();
    // Moves the surface to pos in the player view and fixes its size (the letterboxed rectangle).
    virtual void Size(const QPoint &pos, const QSize &size) = 0;
    // width > 0: shows the surface black until the next picture; else hides it, keeping the picture.
    void Show(int width, int height);
    // Takes ownership of the frame, frees the previous one and repaints.
    virtual void Paint(AVFrame *frame) = 0;

    // Draws `image` over the pictures at `place` (the surface's coordinates) in the surface's own
    // paint, until a null image removes it. False when the surface cannot: what is to appear
    // over it then stays a widget of its own.
    virtual bool Overlay(const QImage &image, const QRect &place);

    virtual QWidget *widget() = 0;
    bool gpu() const { return isGpu; }

protected:
    explicit MVideo(bool gpu) : isGpu(gpu) {}
    void take(AVFrame *frame);  // replaces the picture; logs the first one after Show
    void drop();

    AVFrame *picture = nullptr;
    int videoWidth = 0, videoHeight = 0;
    bool shown = false;  // no picture has arrived since Show
    int taken = 0;       // pictures arrived since Show (logged every 100th)
    bool isGpu;
};
