/*
 * Lays out the caption, draws it into an image and gets that image shown, either by the video
 * surface or by this widget. SetText, Place and DrawOn each return early when nothing changed and
 * otherwise store the new value and call render. render then decides who shows the result: the
 * widget hides if the surface accepts the image.
 */
#include "wcaptions.h"

#include "captiontext.h"
#include "core/configs.h"
#include "core/globals.h"
#include "mvideo.h"

#include <QPainter>

WCaptions::WCaptions(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void WCaptions::SetText(const QString &value)
{
    // The size setting is compared too, so the same text is drawn again after "csize" changes.
    if (value == text && size == CONFS->csize)
        return;
    text = value;
    render();
}

void WCaptions::Place(const QRect &area, int covered)
{
    if (area == picture && covered == coveredFrom)
        return;
    picture = area;
    coveredFrom = covered;
    render();
}

void WCaptions::DrawOn(MVideo *value)
{
    if (value == surface)
        return;
    if (surface)
        surface->Overlay(QImage(), QRect());
    surface = value;
    render();
}

void WCaptions::render()
{
    size = CONFS->csize;
    // The image and the surface's copy of it share `pixels`: both let go before it is drawn
    // into again (and perhaps moved, when it grows).
    image = QImage();
    if (surface)
        surface->Overlay(image, QRect());
    if (text.isEmpty() || picture.isEmpty()) {
        hide();
        return;
    }
    QFont font = this->font();
    font.setPixelSize(CaptionText::PixelSize(picture.height(), size));
    font.setWeight(QFont::DemiBold);
    const CaptionText laid(text, font, picture.width() * 0.9);
    const QSize block = laid.Size().toSize();
    if (block.isEmpty()) {
        hide();
        return;
    }
    image = laid.Render(devicePixelRatioF(), &pixels);
    const int margin = qMax(8, picture.height() / 20);
    int bottom = picture.bottom() - margin;
    // For a picture 720 high at the top of the parent, the margin is 36 and the bottom 719 - 36 =
    // 683; a foot bar starting at 595 lifts it to 587.
    if (coveredFrom >= 0)
        bottom = qMin(bottom, coveredFrom - 8);
    setGeometry(picture.center().x() - block.width() / 2, bottom - block.height(), block.width(), block.height());
    setAccessibleName(text);
    // The surface gets the rectangle in its own coordinates, hence the shift by its position in
    // the parent.
    if (surface && surface->Overlay(image, geometry().translated(-surface->widget()->pos()))) {
        hide();
        return;
    }
    raise();
    show();
    update();
}

void WCaptions::paintEvent(QPaintEvent *)
{
    if (image.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, image);
}
