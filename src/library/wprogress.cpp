/*
 * Paints the progress bar of rows and makes their done mark. SetPercent stores a clamped value and
 * schedules a repaint, which works out the filled width anew; the mark is drawn once per size and
 * then taken from the pixmap cache.
 */
#include "wprogress.h"

#include "core/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

WProgress::WProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progress"));
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WProgress::SetPercent(int value)
{
    value = qBound(0, value, 100);
    if (value == percent)
        return;
    percent = value;
    update();
}

void WProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::Track());
    // Rounds down: 200 pixels at 40 give 80, starting at 120 when right to left; 50 pixels at 1
    // give 0, so only the track shows.
    const int filled = width() * percent / 100;
    if (filled <= 0)
        return;
    const int left = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
    painter.fillRect(QRect(left, 0, filled, height()), Theme::Accent());
}

QPixmap DoneMark(int size)
{
    const QString key = QStringLiteral("lumora-done-%1").arg(size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Accent());
    painter.drawEllipse(QRectF(0, 0, size, size));
    QPainterPath tick;
    tick.moveTo(size * 0.27, size * 0.52);
    tick.lineTo(size * 0.44, size * 0.69);
    tick.lineTo(size * 0.74, size * 0.34);
    // A size of 20 gives a 2.4 pixel line; below 12.5 the minimum of 1.5 holds.
    painter.setPen(QPen(Qt::white, qMax(1.5, size * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    // The painter must let go of the pixmap before it is copied into the cache.
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
