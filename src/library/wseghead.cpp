#include "wseghead.h"

#include "app/icons.h"
#include "rows.h"
#include "wsegment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

WSegHead::WSegHead(WSegment *segment, QWidget *parent) : QWidget(parent), segment(segment)
{
    setObjectName(QStringLiteral("head"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(ElideName(segment->name), this);
    label->setObjectName(QStringLiteral("name"));
    label->setToolTip(segment->name);
    layout->addWidget(label);
    layout->addStretch();
    arrow = new QLabel(this);
    opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(1);
    arrow->setGraphicsEffect(opacity);
    layout->addWidget(arrow);
}

void WSegHead::Expand(bool expanded) { arrow->setPixmap(Icon::Get(expanded ? QStringLiteral("dw") : QStringLiteral("uw"))); }

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickable && event->button() == Qt::LeftButton)
        segment->SetExpanded(!segment->expanded);
}
