/*
 * Joins a mute button and a volume slider, with the slider's value as the only record of the
 * level. Toggle writes to the slider, whose valueChanged runs Change to redraw the icon; entering
 * and leaving with the pointer widens and narrows the widget.
 */
#include "wgain.h"

#include "viewmath.h"
#include "widgets/bbutton.h"
#include "widgets/svgiconengine.h"
#include "widgets/wslider.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>

WGain::WGain(QWidget *parent) : QWidget(parent)
{
    setFixedSize(42, 42);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mute = new BButton(QStringLiteral("volume"), tr("Mute/Unmute"), 24, 42, 0, 0, this);
    slider = new WSlider(0, 100, 50, this);
    slider->setFixedHeight(28);
    slider->setAccessibleName(tr("Volume"));
    slider->hide();
    layout->addWidget(mute);
    layout->addWidget(slider);
    QFile file(QStringLiteral(":/img/volume.svg"));
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll();
    connect(mute, &QPushButton::clicked, this, &WGain::Toggle);
    connect(slider, &QSlider::valueChanged, this, &WGain::Change);
    // The slider got its 50 before the connection was made, so the first icon is drawn by hand.
    Change(slider->value());
}

// The earlier level is not remembered: 80 goes to 0, and the next toggle gives 50.
void WGain::Toggle() { slider->setValue(slider->value() > 0 ? 0 : 50); }

void WGain::Change(int value)
{
    mute->setIcon(QIcon(new SVGIconEngine(ViewMath::VolumeSvg(svg, value))));
}

void WGain::enterEvent(QEvent *event)
{
    setFixedWidth(170);
    slider->show();
    QWidget::enterEvent(event);
}

void WGain::leaveEvent(QEvent *event)
{
    slider->hide();
    setFixedWidth(42);
    QCoreApplication::processEvents();
    QWidget::leaveEvent(event);
}
