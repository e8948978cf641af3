/*
 * Draws a one-pixel frame around whichever attached widget holds the keyboard focus. A single
 * frame serves them all: one shared event filter watches the attached widgets and moves the frame,
 * as a child, into the one that gains focus. The filter also hides it on focus loss, resizes it
 * with its widget and keeps it on top of later children.
 */
#include "focusring.h"

#include "core/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <functional>

namespace {

QPointer<FocusRing> ring;  // a child of the widget it is shown on (gone with it)

// Follows the focus of the widgets the frame is attached to.
class RingFilter : public QObject
{
public:
    using QObject::QObject;
    std::function<void(QWidget *, QEvent *)> handle;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWidgetType())
            handle(static_cast<QWidget *>(watched), event);
        // The filter only observes; the widget still handles the event itself.
        return false;
    }
};

RingFilter *filter = nullptr;

} // namespace

FocusRing::FocusRing(QWidget *parent) : QWidget(parent)
{
    // The frame covers the whole widget, so clicks must pass through it to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::Attach(QWidget *widget)
{
    // Made on the first call and owned by the application object, which must therefore exist by
    // then.
    if (!filter) {
        filter = new RingFilter(QCoreApplication::instance());
        filter->handle = [](QWidget *w, QEvent *e) {
            switch (e->type()) {
            case QEvent::FocusIn: {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
                // A window coming back keeps the frame as it was; a click shows none.
                if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                    return;
                if (reason == Qt::MouseFocusReason) {
                    if (ring)
                        ring->hide();
                    return;
                }
                // The pointer is null before first use and again after the widget holding the
                // frame was destroyed. Reparenting leaves the frame hidden, so the show() below is
                // needed in both cases.
                if (!ring)
                    ring = new FocusRing(w);
                else if (ring->parentWidget() != w)
                    ring->setParent(w);
                ring->setGeometry(w->rect());
                ring->raise();
                ring->show();
                return;
            }
            case QEvent::FocusOut: {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
                // The parent check keeps a widget that doesn't hold the frame from hiding it.
                // Losing focus to another window or a popup leaves it in place, matching the
                // reasons skipped on FocusIn.
                if (ring && ring->parentWidget() == w && reason != Qt::ActiveWindowFocusReason &&
                    reason != Qt::PopupFocusReason)
                    ring->hide();
                return;
            }
            case QEvent::Resize:
                // No layout manages the frame, so it has to follow its widget's size here.
                if (ring && ring->parentWidget() == w)
                    ring->setGeometry(w->rect());
                return;
            case QEvent::ChildAdded:
                // A child made later (a surface, an overlay) stays below the frame.
                if (ring && ring->parentWidget() == w && ring->isVisible())
                    ring->raise();
                return;
            default:
                return;
            }
        };
    }
    widget->installEventFilter(filter);
}

// Null also while the frame exists but is hidden, for instance after a mouse click.
QWidget *FocusRing::Shown() { return ring && ring->isVisible() ? ring->parentWidget() : nullptr; }

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Theme::FocusColour(), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height: for a 100 ×
    // 20 widget, 99 × 19 puts the right and bottom edges on the last visible pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
