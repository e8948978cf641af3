#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QWidget>

class MVideo;

// The caption over the picture (or over an audio item's image): bottom centre of the picture,
// above the foot bar while that shows, wrapped to the picture's width, its size following the
// picture's height and the setting "csize". The text is drawn once per change into an image;
// painting only copies it, so a video surface repainting beneath costs no text layout.
// Takes no mouse input. Over a surface that can draw it (the painter surface), the surface
// draws the image in its own paint and this widget stays hidden, keeping only the layout.
// Interface thread only.
class WCaptions : public QWidget
{
    Q_OBJECT

public:
    explicit WCaptions(QWidget *parent);

    // The caption shown; "" hides it.
    void SetText(const QString &text);
    // The picture's rectangle in the parent, and the top of what covers its bottom (the foot
    // bar) or -1 when nothing does.
    void Place(const QRect &picture, int coveredFrom);
    // The surface that draws the caption from now on, or nullptr for this widget itself.
    void DrawOn(MVideo *surface);
    QString Text() const { return text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    QString text;
    QRect picture;
    int coveredFrom = -1;
    MVideo *surface = nullptr;
    int size = -1;       // the setting the image was drawn for
    QImage image;        // its pixels in `pixels`, drawn again at each change
    QByteArray pixels;
};
