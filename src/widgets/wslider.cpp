/*
 * Paints the slider's track as coloured bands and limits the mouse to the fetched part, while
 * QSlider keeps the value and the style draws the handle. Painting, mouse handling and tooltips
 * take their pixel positions from WidgetMath, fed with the current width, fetched fraction or
 * chapter starts. Both `fetched` and `chapters` are plain fields, so setting them causes no
 * repaint by itself.
 */
#include "wslider.h"

#include "widgetmath.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <cmath>

int SClickable::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

WSlider::WSlider(int minimum, int maximum, int value, QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The range comes first because setValue() clamps to it: under QSlider's default range of 0 to
    // 99, a value of 500 would become 99.
    setRange(minimum, maximum);
    setValue(value);
    // A child, so that the style outlives the widget's own tear-down, which still asks it.
    auto *clickable = new SClickable;
    clickable->setParent(this);
    setStyle(clickable);
}

QVector<int> WSlider::chapterStarts() const
{
    QVector<int> starts;
    if (chapters)
        for (const Chapter &c : *chapters)
            starts.append(c.start);
    return starts;
}

void WSlider::paintEvent(QPaintEvent *)
{
    // Indexed by a band's kind, so the order here has to follow the kinds that SliderBands()
    // gives.
    static const QColor colours[] = {QColor(QStringLiteral("#555")), QColor(QStringLiteral("#CCC")),
                                     QColor(QStringLiteral("#0f8a69"))};
    QPainter painter(this);
    const int y = height() / 2 - 1;
    // Both ends of a band are inclusive: one from 10 to 19 is 10 pixels wide, hence the 1 added.
    for (const WidgetMath::Band &band : WidgetMath::SliderBands(width(), value(), maximum(), fetched, chapterStarts()))
        painter.fillRect(band.from, y, band.to - band.from + 1, 2, colours[band.kind]);

    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the handle is asked for, so the style's groove does not cover the bands.
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void WSlider::mousePressEvent(QMouseEvent *event)
{
    if (std::lround(event->localPos().x()) < WidgetMath::FetchedEdge(width(), fetched))
        QSlider::mousePressEvent(event);
}

void WSlider::mouseMoveEvent(QMouseEvent *event)
{
    const double edge = WidgetMath::FetchedEdge(width(), fetched);
    // A drag past the edge is passed on as one at the edge: with the edge at 120, x = 150 arrives
    // as 120.
    if (std::lround(event->localPos().x()) > edge) {
        const QPointF local(edge, 0);
        QMouseEvent limited(event->type(), local, mapToGlobal(local.toPoint()), event->button(), event->buttons(),
                            event->modifiers());
        QSlider::mouseMoveEvent(&limited);
        return;
    }
    QSlider::mouseMoveEvent(event);
}

bool WSlider::event(QEvent *e)
{
    if (e->type() != QEvent::ToolTip || !chapters || chapters->isEmpty())
        return QSlider::event(e);
    auto *help = static_cast<QHelpEvent *>(e);
    // Qt does not move a visible tip whose text is unchanged. The blank text in between lets the
    // same chapter's name follow the pointer.
    QToolTip::showText(help->globalPos(), QStringLiteral(" "), this);
    const int index = WidgetMath::ChapterAt(help->x(), width(), maximum(), chapterStarts());
    if (index >= 0)
        QToolTip::showText(help->globalPos(), chapters->at(index).name, this);
    return true;
}
