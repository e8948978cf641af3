/*
 * Shows the playback speed as a label and, while the pointer is over it, a slider to the label's
 * left. The constructor measures the closed width once; entering widens the control to 170 and
 * leaving restores the measured width.
 */
#include "wrate.h"

#include "widgets/wslider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

WRate::WRate(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(0);
    slider = new WSlider(0, 35, 5, this);
    slider->setAccessibleName(tr("Speed"));
    slider->hide();
    label = new QLabel(QStringLiteral("1.0x"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                                        "padding: 2px 3px; font-weight: bold"));
    // At least 36 × 16, and as large as the widest speed ("0.5x" to "4.0x") needs with the
    // label's padding in its bold font (from the style sheet, applied by polishing).
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (int step = 0; step <= 35; ++step)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(0.5 + 0.1 * step, 'f', 1) + QLatin1Char('x')));
    const QSize hint = label->sizeHint();
    // Hint minus current text leaves the padding, and adding the widest speed keeps the size fixed
    // whatever the label says. A hint of 30, a text of 24 and a widest of 26 give 32, raised to
    // 36.
    closedWidth = std::max(36, hint.width() - metrics.horizontalAdvance(label->text()) + widest);
    label->setFixedSize(closedWidth, std::max(16, hint.height()));
    setFixedSize(closedWidth, 40);
    layout->addWidget(slider);
    layout->addWidget(label);
}

void WRate::enterEvent(QEvent *event)
{
    setFixedWidth(170);
    slider->show();
    QWidget::enterEvent(event);
}

void WRate::leaveEvent(QEvent *event)
{
    slider->hide();
    setFixedWidth(closedWidth);
    // Runs pending events at once, so other handlers may run before the base class gets this
    // event.
    QCoreApplication::processEvents();
    QWidget::leaveEvent(event);
}
