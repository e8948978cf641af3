#pragma once

#include <QByteArray>
#include <QIconEngine>

// Draws an SVG document given as text at any size (the volume button edits its SVG per level).
class SVGIconEngine : public QIconEngine
{
public:
    explicit SVGIconEngine(QByteArray svg);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    QByteArray data;
};
