#include "wseghead.h"

#include "app/icons.h"
#include "rows.h"
#include "widgets/rowaccess.h"
#include "wsegment.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

[[maybe_unused]] const bool accessibleRows = RowAccess::Register("WSegHead");

} // namespace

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
    MarkRow(this, segment->name);
}

void WSegHead::Expand(bool expanded)
{
    arrow->setPixmap(Icon::Get(expanded ? QStringLiteral("dw") : QStringLiteral("uw")));
    setProperty("expanded", expanded);  // told to assistive technology (RowAccess)
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent note(this, changed);
        QAccessible::updateAccessibility(&note);
    }
}

bool WSegHead::event(QEvent *e)
{
    // Return or Space folds or unfolds, as a click does.
    if (RowKey(
            this, e,
            [this] {
                if (clickable)
                    segment->SetExpanded(!segment->expanded);
            },
            nullptr))
        return true;
    return QWidget::event(e);
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickable && event->button() == Qt::LeftButton)
        segment->SetExpanded(!segment->expanded);
}
