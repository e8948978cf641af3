/*
 * Draws an arc from a phase that a looping animation keeps moving. Show() stores the progress and
 * starts or stops the animation; each value change reaches Animate(), which stores the phase and
 * requests a repaint, and paintEvent() draws from the stored state. The colour is read through its
 * pointer at paint time, so the caller's changes appear with the next repaint.
 */
#include "wload.h"

#include "widgetmath.h"

#include <QPainter>

WLoad::WLoad(QWidget *parent, int diameter, int penWidth, int textPixelSize, QColor *colour, QColor *)
    : QWidget(parent), diameter(diameter), penWidth(penWidth), textPixelSize(textPixelSize), colour(colour)
{
    // Half the pen's width falls outside the diameter: a diameter of 50 and a pen of 8 need 58
    // pixels, and the 2 added leave one spare on each side.
    setFixedSize(diameter + penWidth + 2, diameter + penWidth + 2);
    dirty = QRect(0, 0, diameter + penWidth + 2, diameter + penWidth + 2);
    animation.setStartValue(0.0);
    animation.setEndValue(2.0);
    animation.setDuration(2000);
    animation.setLoopCount(-1);
    connect(&animation, &QVariantAnimation::valueChanged, this, &WLoad::Animate);
    hide();
}

void WLoad::centreDirty() { dirty.moveCenter(rect().center()); }

void WLoad::Show(double value)
{
    progress = value;
    if (progress >= 1) {
        animation.stop();
        hide();
        return;
    }
    if (animation.state() == QAbstractAnimation::Stopped)
        animation.start();
    centreDirty();
    show();
    update(dirty);
}

void WLoad::Animate(const QVariant &value)
{
    phase = value.toDouble();
    centreDirty();
    update(dirty);
}

void WLoad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A null colour gives a white ring.
    QPen pen(QBrush(colour ? *colour : QColor(Qt::white)), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    const QRect square((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    const WidgetMath::Arc arc = WidgetMath::RingArc(phase, animation.currentTime());
    painter.drawArc(square, arc.start, arc.span);
    if (progress > 0) {
        pen.setColor(QColor(QStringLiteral("#FFF")));
        painter.setPen(pen);
        QFont font = painter.font();
        // QFont does not accept a pixel size of 0 or less, so such a value keeps the widget's own
        // font size.
        if (textPixelSize > 0)
            font.setPixelSize(textPixelSize);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, WidgetMath::Percent(progress));
    }
}
