#include "ltime.h"

#include "viewmath.h"

#include <QMouseEvent>

LTime::LTime(QWidget *parent) : QLabel(QStringLiteral("00:00:00"), parent)
{
    setFixedSize(110, 18);
    setStyleSheet(QStringLiteral("font-size: 14px"));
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
