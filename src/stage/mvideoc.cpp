#include "mvideoc.h"

#include "viewmath.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

extern "C" {
#include <libavutil/frame.h>
}

MVideoC::MVideoC(QWidget *parent) : QWidget(parent), MVideo(false)
{
    setAutoFillBackground(false);
    // Every pixel is painted each time: nothing under the surface needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    converted = false;
    repaint();
}

bool MVideoC::Overlay(const QImage &image, const QRect &place)
{
    if (image.isNull() && overlay.isNull())
        return true;
    QRegion changed(overlayPlace);
    overlay = image;
    overlayPlace = image.isNull() ? QRect() : place;
    update(changed.united(overlayPlace));
    return true;
}

void MVideoC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPicture(p);
    if (!overlay.isNull())
        p.drawImage(overlayPlace.topLeft(), overlay);
}

void MVideoC::paintPicture(QPainter &p)
{
    // 4:2:0 planes (most video) and RGB32 (the filter graph's output for other formats).
    QImage image;
    if (picture && picture->format == AV_PIX_FMT_RGB32 && picture->data[0])
        image = QImage(picture->data[0], picture->width, picture->height, picture->linesize[0], QImage::Format_RGB32);
    else if (picture && converted)
        image = converter.Last();  // a repaint of the same picture (a caption, an expose)
    else if (picture)
        converted = !(image = converter.Convert(picture)).isNull();
    if (image.isNull()) {
        p.fillRect(area, Qt::black);
        return;
    }
    // The decoder scales to the view's size in device pixels (Stage::viewResized), so the
    // picture is compared with the surface's device pixels: with a scale factor above 1
    // (the interface size, the desktop's) it is copied as it is, one pixel to a pixel.
    const qreal ratio = devicePixelRatioF();
    const QRect place = ViewMath::PicturePlace(qRound(area.width() * ratio), qRound(area.height() * ratio),
                                               picture->width, picture->height);
    if (place.width() != picture->width || place.height() != picture->height) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(area, image);
        p.restore();
        return;
    }
    if (ratio != 1) {
        image.setDevicePixelRatio(ratio);
        p.fillRect(area, Qt::black);
        p.drawImage(QPointF(place.x() / ratio, place.y() / ratio), image);
        return;
    }
    // The picture at its own size: a plain copy, and black only where it does not reach.
    p.drawImage(place.topLeft(), image);
    const QRegion rest = QRegion(area).subtracted(place);
    for (const QRect &r : rest)
        p.fillRect(r, Qt::black);
}
