#include "wseghead.h"

#include "core/icons.h"
#include "rows.h"
#include "widgets/rowaccess.h"
#include "wsegment.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

[[maybe_unused]] const bool accessibleRows = RowAccess::Register("WSegHead");

// Space around the name and the arrow: left/right 15, top 15, bottom 0.
constexpr int Side = 15;
constexpr int Top = 15;

} // namespace

WSegHead::WSegHead(WSegment *segment, QWidget *parent)
    : QWidget(parent), segment(segment), text(ElideName(segment->name))
{
    setObjectName(QStringLiteral("head"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(segment->name);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    MarkRow(this, segment->name);
}

void WSegHead::Expand(bool expanded)
{
    arrow = Icon::Get(expanded ? QStringLiteral("dw") : QStringLiteral("uw"));
    updateGeometry();
    update();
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

void WSegHead::SetOpacity(qreal value)
{
    opacity = value;
    update();
}

int WSegHead::textWidth() const
{
    // As a label measures its text.
    return fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextSingleLine, text).width();
}

QSize WSegHead::sizeHint() const
{
    const QSize pixmap = arrow.isNull() ? QSize() : arrow.size() / arrow.devicePixelRatio();
    const QFontMetrics metrics = fontMetrics();
    return QSize(2 * Side + textWidth() + pixmap.width(),
                 Top + qMax(metrics.height(), pixmap.height()));
}

// As a label's: a name is never cut by its head (names are elided to 2300 pixels).
QSize WSegHead::minimumSizeHint() const { return sizeHint(); }

void WSegHead::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(Side, Top, -Side, 0);
    const QSize pixmap = arrow.isNull() ? QSize() : arrow.size() / arrow.devicePixelRatio();
    // Left to right: the name from the start, the arrow at the end; mirrored otherwise.
    const QRect arrowRect(inner.right() + 1 - pixmap.width(), inner.top() + (inner.height() - pixmap.height() + 1) / 2,
                          pixmap.width(), pixmap.height());
    const QRect textRect(inner.left(), inner.top(), qMin(textWidth(), qMax(0, inner.width() - pixmap.width())),
                         inner.height());
    painter.setPen(palette().color(QPalette::WindowText));
    // Within its place the name aligns by its own direction, as in a label.
    const Qt::LayoutDirection textDirection = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), textRect),
                     int(QStyle::visualAlignment(textDirection, Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine,
                     text);
    if (!arrow.isNull()) {
        painter.setOpacity(opacity);
        painter.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), arrowRect), arrow);
    }
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickable && event->button() == Qt::LeftButton)
        segment->SetExpanded(!segment->expanded);
}
