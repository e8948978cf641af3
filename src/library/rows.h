#pragma once

#include <QPoint>
#include <QString>
#include <QWidgetAction>
#include <functional>

class QEvent;
class QFontMetrics;
class QLabel;
class QMenu;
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

// Writes `message` to the log (info) once the next paint of `widget` is done: how long a
// page took to reach the screen shows in the log's time stamps. A widget deleted before its
// paint writes nothing.
void LogWhenPainted(QWidget *widget, const char *message);
// Runs `done` once the next paint of `widget` is done (not when the widget is deleted first).
void WhenPainted(QWidget *widget, std::function<void()> done);
