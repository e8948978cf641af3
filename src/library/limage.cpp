/*
 * Ties the label's height to its width on each resize, once a natural width is set.
 */
#include "limage.h"

#include "viewlayout.h"

#include <QResizeEvent>

void LImage::resizeEvent(QResizeEvent *e)
{
    if (naturalWidth != 0)
        setFixedHeight(ViewLayout::ProportionalHeight(width(), naturalWidth, naturalHeight));
    QLabel::resizeEvent(e);
}
