/*
 * Shows RGB32 pictures in a plain widget: Paint hands the frame to the base class and repaints at
 * once, and paintEvent stretches it over the area set by Size.
 */
#include "mvideoc.h"

#include <QImage>
#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
}

MVideoC::MVideoC(QWidget *parent) : QWidget(parent), MVideo(false)
{
    setAutoFillBackground(false);
    lower();
    hide();
}

void MVideoC::Size(const QPoint &pos, const QSize &size)
{
    move(pos);
    setFixedSize(size);
    area = QRect(0, 0, size.width(), size.height());
}

void MVideoC::Paint(AVFrame *frame)
{
    take(frame);
    repaint();
}

void MVideoC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Only RGB32 pictures are drawn here (the filter graph's output for this surface).
    if (picture && picture->format == AV_PIX_FMT_RGB32 && picture->data[0]) {
        // The image only wraps the frame's memory, so the frame must outlive this drawing.
        const QImage image(picture->data[0], picture->width, picture->height, picture->linesize[0], QImage::Format_RGB32);
        p.drawImage(area, image);
    } else {
        // Background filling is off, so black has to be drawn here.
        p.fillRect(area, Qt::black);
    }
}
