#include "wrate.h"

#include "widgets/wslider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

WRate::WRate(QWidget *parent) : QWidget(parent)
{
    setFixedSize(36, 40);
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
    label->setFixedSize(36, 16);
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
    setFixedWidth(36);
    QCoreApplication::processEvents();
    QWidget::leaveEvent(event);
}
