#include "ltime.h"

#include "viewmath.h"

#include <QMouseEvent>
#include <algorithm>

LTime::LTime(QWidget *parent) : QLabel(QStringLiteral("00:00:00"), parent)
{
    setStyleSheet(QStringLiteral("font-size: 14px"));
    // At least 18 pixels high, and as high as a line of its font needs (its font comes from the
    // style sheet, applied by polishing).
    ensurePolished();
    setFixedSize(110, std::max(18, sizeHint().height()));
}

void LTime::Playing(int seconds)
{
    position = seconds;
    setText(ViewMath::TimeText(position, duration, remaining, format));
}

void LTime::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    remaining = !remaining;
    Playing(position);
}
