/*
 * Turns keys, mouse buttons and the wheel into calls on the playback session, the player view and
 * the window, and moves the focus round a list of stops. Input passes key presses to Key, which
 * asks WidgetKeeps whether the focused widget owns the key before acting on it. Next takes a fresh
 * list from FocusStops at each call, so no order is stored. The player view's own pointer events
 * come in through eventFilter, where returning true keeps them from that view.
 */
#include "keys.h"

#include "core/log.h"
#include "library/rows.h"
#include "library/wside.h"
#include "playback/playbacksession.h"
#include "stage/wmain.h"
#include "widgets/rowaccess.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWheelEvent>

Keys::Keys(QWidget *w, WMain *m, WSide *s, PlaybackSession *p) : QObject(w), window(w), main(m), side(s), playback(p)
{
    main->installEventFilter(this);
    // Where the keyboard is: the widget's name for screen readers, a button's text, else its kind.
    connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *now) {
        if (!now)
            return;
        QString name = now->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(now); button && name.isEmpty())
            name = button->text();
        qCInfo(lcApp).noquote() << "focus on" << (name.isEmpty() ? QString::fromLatin1(now->metaObject()->className()) : name);
    });
}

// Text widgets keep both groups of keys, a combo box only the first: [ typed in a text field stays
// there, but on a combo box it goes on to step the speed. Without a focused widget no key is kept.
bool Keys::WidgetKeeps(const QWidget *widget, int key)
{
    if (!widget)
        return false;
    const bool text = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
                      qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
    const bool combo = qobject_cast<const QComboBox *>(widget);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        return text || combo;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
    case Qt::Key_C:
    case Qt::Key_T:
        return text;
    default:
        return false;
    }
}

void Keys::FullToggle()
{
    if (window->isFullScreen())
        window->showNormal();
    else
        window->showFullScreen();
}

bool Keys::Input(QEvent *e)
{
    if (e->type() == QEvent::KeyPress)
        return Key(static_cast<QKeyEvent *>(e));
    // The release counts, not the press, so one click of a side button seeks once.
    if (e->type() != QEvent::MouseButtonRelease)
        return false;
    const auto button = static_cast<QMouseEvent *>(e)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    playback->ShortSeek(button == Qt::BackButton ? -10 : 10);
    return true;
}

bool Keys::Key(QKeyEvent *e)
{
    // Comes before the tests, so a key that a widget keeps, or that ends unused, makes this call
    // too.
    main->Controls(true);
    QWidget *focused = QApplication::focusWidget();
    // The widget had the key first; what it leaves unused is still its own.
    if (WidgetKeeps(focused, e->key()))
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        // From anywhere in the window the focus goes back to the player view.
        if (window->isFullScreen())
            window->showNormal();
        // Leaves the focus alone when the player view has it already, whether or not full screen
        // was just left.
        if (focused != main)
            main->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A push button outside a dialog leaves these keys to its window: pressed on a
        // focused button they press it, as Space does.
        if (auto *button = qobject_cast<QAbstractButton *>(focused);
            button && window->isAncestorOf(button) && button->isEnabled()) {
            // The click goes on after this call returns, as animateClick releases the button by a
            // timer. A disabled button or one in another window does not get here, and the key
            // toggles full screen instead.
            button->animateClick();
            return true;
        }
        FullToggle();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        playback->ShortSeek(e->key() == Qt::Key_Left ? -10 : 10);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        main->StepGain(e->key() == Qt::Key_Up);
        return true;
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        playback->PauseToggle();
        return true;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        main->StepRate(e->key() == Qt::Key_BracketRight);
        return true;
    case Qt::Key_C:
    case Qt::Key_T:
        // Shift and the keypad flag may accompany the letter; with Ctrl, Alt or Meta the key is
        // reported as unused, so Ctrl+C does not cycle the captions.
        if (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
            return false;
        if (e->key() == Qt::Key_C)
            emit CaptionsKey();
        else
            emit TranscriptKey();
        return true;
    default:
        return false;
    }
}

QVector<QWidget *> Keys::FocusStops() const
{
    // The player view is in the list unconditionally, so the list is never empty and Next can
    // divide by its size.
    QVector<QWidget *> stops{main};
    QVector<QWidget *> sideHead, sidePage;
    // The focus chain holds the window's widgets in the order they were made.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w == main || !w->isVisible() || !w->isEnabled() || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (main->isAncestorOf(w)) {
            stops.append(w);
        } else if (side->isAncestorOf(w)) {
            // A widget belongs to the page when a scroll area lies between it and the side bar;
            // the climb ends at the side bar, so a scroll area further out does not count.
            bool inPage = false;
            for (QWidget *p = w->parentWidget(); p && p != side && !inPage; p = p->parentWidget())
                inPage = qobject_cast<QScrollArea *>(p) != nullptr;
            (inPage ? sidePage : sideHead).append(w);
        }
    }
    stops += sideHead;
    if (side->isVisible())
        if (QWidget *row = side->ListEntry())
            stops.append(row);
    stops += sidePage;
    return stops;
}

void Keys::Next(bool next)
{
    main->Controls(true);  // the bars show, so that their buttons are stops
    const QVector<QWidget *> stops = FocusStops();
    QWidget *now = QApplication::focusWidget();
    int at = stops.indexOf(now);
    // The list is one stop, but the focus may be on a row other than the one listed; the first
    // stop that is a row then stands for it.
    if (at < 0 && RowAccess::IsRow(now))
        for (int i = 0; i < stops.size() && at < 0; ++i)
            if (RowAccess::IsRow(stops[i]))
                at = i;
    const int count = stops.size();
    // Adding count - 1 steps back without going negative: with 5 stops, back from 0 gives (0 + 4)
    // % 5 = 4, and forward from 4 gives 5 % 5 = 0. From outside the stops, Tab starts at the first
    // and Shift+Tab at the last.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *target = stops[to];
    if (RowAccess::IsRow(target))
        FocusRow(target);
    else
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool Keys::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != main)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
        // The window's own filter ends a drag on every release.
        if (static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            FullToggle();
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            main->Controls(true);
            playback->PauseToggle();
        }
        // Double clicks of the other buttons are also kept from the player view, though they do
        // nothing here.
        return true;
    case QEvent::Wheel:
        main->StepGain(static_cast<QWheelEvent *>(e)->angleDelta().y() >= 1);
        return true;
    case QEvent::HoverMove:
        main->Controls(true);
        return true;
    default:
        return false;
    }
}
