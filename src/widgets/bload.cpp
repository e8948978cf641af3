/*
 * Makes a frame with a ring and a label behave as a push button. Keyboard, mouse and assistive
 * technology all end in Clicked, which is held back while busy is set. The assistive path sends a
 * Return key press to the widget, so it passes through the same checks in keyPressEvent.
 */
#include "bload.h"

#include "focusring.h"
#include "wload.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// What assistive technology sees of it: a button named by its text, pressed like Return.
class BLoadAccess : public QAccessibleWidget
{
public:
    explicit BLoadAccess(QWidget *button) : QAccessibleWidget(button, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction())
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface *accessFor(const QString &className, QObject *object)
{
    // Null for other classes lets Qt go on to its other factories.
    if (className == QLatin1String("BLoad") && object && object->isWidgetType())
        return new BLoadAccess(static_cast<QWidget *>(object));
    return nullptr;
}

// The comma expression gives the constant a value, so the factory is installed during static
// initialisation.
[[maybe_unused]] const bool accessInstalled = (QAccessible::installFactory(accessFor), true);

} // namespace

BLoad::BLoad(const QString &text, QWidget *parent) : QFrame(parent)
{
    // Static because the ring is given its address, which must stay valid after the constructor
    // returns.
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
    // Reached by Tab and pressed by Return, Enter or Space, as a push button is.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
    FocusRing::Attach(this);
}

void BLoad::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl or Shift
    // held the key goes to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Busy and auto-repeated presses are still consumed, so they don't travel on to the
        // parent.
        if (!busy && !event->isAutoRepeat())
            emit Clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // A press that is dragged off and released outside the button sends nothing.
    if (!busy && rect().contains(event->pos()))
        emit Clicked();
}
