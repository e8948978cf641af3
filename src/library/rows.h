#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidgetAction>
#include <functional>

class QEvent;
class QFontMetrics;
class QLabel;
class QMenu;
class QScrollArea;
class QWidget;

// What the rows of the course list and the course page share.

// A menu entry drawn as a label, so the style sheet's label rules apply; adds itself to `menu`.
class WAction : public QWidgetAction
{
    Q_OBJECT

public:
    WAction(const QString &text, QMenu *menu);
};

// U+200E before names and descriptions when the interface runs left to right, else U+200F.
QChar DirectionMark();

// The window's metrics for names: its font sized so that 2300 pixels hold about 29 average
// characters (owned by the caller).
QFontMetrics *MakeNameMetrics();

// The metrics names are elided with (the window's, set once it is built); none: names stay whole.
void SetNameMetrics(const QFontMetrics *metrics);

// A name elided on the right to 2300 pixels with the window's font metrics.
QString ElideName(const QString &name);

// Whether `html` holds any text besides white space once its markup is dropped.
bool HasText(const QString &html);

// A word-wrapped description label (object name "desc") around `html`; its links open in the browser.
QLabel *DescriptionLabel(const QString &html, QWidget *parent);

// Dispatches a row's input: a left-button release opens it, a right-button release or a
// tap-and-hold gesture opens its menu at that point (screen coordinates). Returns whether
// the event was one of these.
bool RowEvent(QEvent *event, const std::function<void()> &open, const std::function<void(const QPoint &)> &menu);

// Makes `row` (of a class registered with RowAccess::Register) a row of a side-bar list for
// the keyboard and for assistive technology: named `name`, reached by the keys below; it
// takes no focus by click or Tab itself (a click leaves the player's keys alone, Tab gives a
// list one stop, EntryRow).
void MarkRow(QWidget *row, const QString &name);

// The keys of a row that has the focus: Up and Down give the focus to the row above or below
// in its list, Home and End to the first or last (rows hidden by a search or a folded segment
// are skipped; the row comes into view), Return, Enter and Space run `open` (as a click does),
// the menu key and Shift+F10 run `menu` at the row's middle (screen coordinates; null: the
// row has no menu); Left and Right go to the window (the player's seek keys). Returns whether the event was one of these (then it is used up).
bool RowKey(QWidget *row, QEvent *event, const std::function<void()> &open,
            const std::function<void(const QPoint &)> &menu);

// The rows shown in the list of a side-bar page (the content of its scroll area), top to
// bottom; rows hidden by a search or in a folded segment are left out.
QVector<QWidget *> ShownRows(QWidget *list);

// The row that Tab gives the focus in the list of `scroll`: the one that had it last while
// it is still shown, else the first shown; null when none is shown.
QWidget *EntryRow(const QScrollArea *scroll);

// Gives `row` the keyboard focus and scrolls it into view.
void FocusRow(QWidget *row);

// Writes `message` to the log (info) once the next paint of `widget` is done: how long a
// page took to reach the screen shows in the log's time stamps. A widget deleted before its
// paint writes nothing.
void LogWhenPainted(QWidget *widget, const char *message);
// Runs `done` once the next paint of `widget` is done (not when the widget is deleted first).
void WhenPainted(QWidget *widget, std::function<void()> done);
