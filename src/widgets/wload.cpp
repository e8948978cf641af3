#include "wload.h"

#include "app/globals.h"
#include "widgetmath.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

WLoad::WLoad(QWidget *parent, int diameter, int penWidth, int textPixelSize, QColor *colour, QColor *)
    : QWidget(parent), diameter(diameter), penWidth(penWidth), textPixelSize(textPixelSize), colour(colour)
{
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
    QPen pen(QBrush(colour ? *colour : QColor(Qt::white)), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    const QRect square((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    const WidgetMath::Arc arc = WidgetMath::RingArc(phase, animation.currentTime());
    painter.drawArc(square, arc.start, arc.span);
    if (progress > 0) {
        pen.setColor(QColor(QStringLiteral("#FFF")));
        painter.setPen(pen);
        QFont font = painter.font();
        if (textPixelSize > 0)
            font.setPixelSize(textPixelSize);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, WidgetMath::Percent(progress));
    }
}

BLoad::BLoad(const QString &text, QWidget *parent) : QFrame(parent)
{
    static QColor white(QStringLiteral("#FFF"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->setSpacing(6);
    ring = new WLoad(this, 12, 2, 0, &white);
    label = new QLabel(text, this);
    layout->addStretch();
    layout->addWidget(ring);
    layout->addWidget(label);
    layout->addStretch();
}

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (!busy && rect().contains(event->pos()))
        emit Clicked();
}

QVBoxLayout *OverlayColumn(QFrame *overlay)
{
    auto *outer = new QHBoxLayout(overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *panel = new QWidget(overlay);
    panel->setMaximumSize(350, 210);
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(15);
    column->setContentsMargins(8, 8, 8, 8);
    return column;
}

MLoad::MLoad(QWidget *parent) : QFrame(parent)
{
    static QColor accent(QStringLiteral("#0f8a69"));
    QVBoxLayout *column = OverlayColumn(this);
    QWidget *panel = column->parentWidget();
    ring = new WLoad(panel, 80, 9, 14, &accent);
    status = new QLabel(panel);
    status->setStyleSheet(QStringLiteral("font-size: 14px"));
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    status->hide();
    help = new QPushButton(tr("Network Help"), panel);
    help->setCursor(Qt::PointingHandCursor);
    help->hide();
    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/"))); });
    column->addStretch();
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addWidget(status);
    column->addWidget(help);
    column->addStretch();
    hide();
}

void MLoad::Show(double progress, const QString &text)
{
    hidden = false;
    ring->Show(progress);
    status->setText(text);
    status->setVisible(!text.isEmpty());
    help->setVisible(!text.isEmpty());
    show();
}

void MLoad::Hide()
{
    if (hidden)
        return;
    hidden = true;
    ring->Stop();
    ring->hide();
    hide();
}
