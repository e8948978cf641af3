/*
 * Keeps the SVG text and parses it anew at each paint, so a clone needs only the bytes. Mode and
 * state are ignored: a disabled icon looks like a normal one.
 */
#include "svgiconengine.h"

#include <QPainter>
#include <QSvgRenderer>

SVGIconEngine::SVGIconEngine(QByteArray svg) : data(std::move(svg)) {}

void SVGIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    QSvgRenderer renderer(data);
    renderer.render(painter, QRectF(rect));
}

QPixmap SVGIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, which would show wherever the SVG draws nothing.
    image.fill(Qt::transparent);
    QPixmap pixmap = QPixmap::fromImage(image, Qt::NoFormatConversion);
    QPainter painter(&pixmap);
    paint(&painter, QRect(0, 0, size.width(), size.height()), mode, state);
    return pixmap;
}

QIconEngine *SVGIconEngine::clone() const { return new SVGIconEngine(data); }
