#pragma once

#include "mvideo.h"
#include "playback/pictureconverter.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// The painter surface: draws the ready-scaled pictures of the decoder in place (4:2:0 planes,
// turned into RGB32 once as each is shown, or RGB32 from the filter graph), and the caption
// over them in the same paint: a translucent widget over a surface repainted at every picture
// would make each repaint compose the two.
class MVideoC : public QWidget, public MVideo
{
    Q_OBJECT

public:
    explicit MVideoC(QWidget *parent);
    void Size(const QPoint &pos, const QSize &size) override;
    void Paint(AVFrame *frame) override;
    bool Overlay(const QImage &image, const QRect &place) override;
    QWidget *widget() override { return this; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPicture(QPainter &p);

    QRect area;  // (0, 0) to (width - 1, height - 1)
    PictureConverter converter;
    bool converted = false;  // the converter's image is the picture's
    QImage overlay;
    QRect overlayPlace;
};
