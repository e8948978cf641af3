/*
 * Helpers for lists of rows: name eliding, description labels, mouse and key handling, keyboard
 * focus and a hook for the first paint. A row passes its events to RowEvent and RowKey, which call
 * back to open it or show its menu. Arrow keys find their target through ShownRows, which reads
 * the layouts afresh each time, and FocusRow moves there and notes the row on the list. EntryRow
 * later reads that note to return to the same place.
 */
#include "rows.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/log.h"
#include "widgets/focusring.h"
#include "widgets/rowaccess.h"

#include <QFontMetrics>
#include <QCoreApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTapAndHoldGesture>
#include <QTextDocumentFragment>
#include <QTimer>
#include <cmath>

// The menu is the parent of both the label and the action, so callers need not keep or delete what
// they create.
WAction::WAction(const QString &text, QMenu *menu) : QWidgetAction(menu)
{
    setDefaultWidget(new QLabel(text, menu));
    menu->addAction(this);
}

// While there is no configuration yet, the right-to-left mark is used.
QChar DirectionMark() { return CONFS && CONFS->ltr ? QChar(0x200E) : QChar(0x200F); }

namespace {

const QFontMetrics *nameMetrics = nullptr;

} // namespace

// Measures the font at 100 points and scales from there. An average width of 60 pixels gives 7800
// / 60 = 130 points, at which a character takes about 78 pixels, and 2300 / 78 is about 29
// characters. If the font reports no width, 78 points avoids a division by zero.
QFontMetrics *MakeNameMetrics()
{
    QFont font(QStringLiteral("tpfont"));
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(average > 0 ? int(std::floor(7800.0 / average)) : 78);
    return new QFontMetrics(font);
}

// Only the pointer is kept, so the metrics must outlive every ElideName call, or null must be set
// before they are deleted.
void SetNameMetrics(const QFontMetrics *metrics) { nameMetrics = metrics; }

QString ElideName(const QString &name)
{
    return nameMetrics ? nameMetrics->elidedText(name, Qt::ElideRight, 2300) : name;
}

bool HasText(const QString &html)
{
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).isEmpty();
}

// `html` goes in as markup, unescaped; plain text holding `<` or `&` has to be escaped by the
// caller.
QLabel *DescriptionLabel(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + html +
                                 QStringLiteral("</div>"),
                             parent);
    label->setObjectName(QStringLiteral("desc"));
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

bool RowEvent(QEvent *e, const std::function<void()> &open, const std::function<void(const QPoint &)> &menu)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            open();
            return true;
        }
        if (m->button() == Qt::RightButton) {
            menu(m->globalPos());
            return true;
        }
    }
    if (e->type() == QEvent::Gesture) {
        auto *gesture = static_cast<QGestureEvent *>(e)->gesture(Qt::TapAndHoldGesture);
        // Only the start of the gesture counts, so its later states do not open the menu a second
        // time.
        if (gesture && gesture->state() == Qt::GestureStarted) {
            menu(static_cast<QTapAndHoldGesture *>(gesture)->position().toPoint());
            return true;
        }
    }
    return false;
}

namespace {

const char *const lastRowProperty = "focusRow";  // on a list: the row that had the focus last

// The scroll area whose content holds `row`.
QScrollArea *scrollOf(const QWidget *row)
{
    for (QWidget *w = row->parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    return nullptr;
}

// Goes depth first in layout order, which makes the result run from top to bottom. Layouts nested
// directly and those of container widgets are both followed.
void collectRows(const QLayout *layout, QVector<QWidget *> &rows)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            // A hidden container is skipped with all it holds. isHidden() looks at the widget's
            // own state, so rows of a page that is itself out of sight still count.
            if (w->isHidden())
                continue;
            if (RowAccess::IsRow(w))
                rows.append(w);  // rows hold no rows
            else if (w->layout())
                collectRows(w->layout(), rows);
        } else if (const QLayout *inner = item->layout()) {
            collectRows(inner, rows);
        }
    }
}

} // namespace

void MarkRow(QWidget *row, const QString &name)
{
    // NoFocus shuts out clicks and Tab only; setFocus() in FocusRow still works.
    row->setFocusPolicy(Qt::NoFocus);
    row->setAccessibleName(name);
}

QVector<QWidget *> ShownRows(QWidget *list)
{
    QVector<QWidget *> rows;
    if (list && list->layout())
        collectRows(list->layout(), rows);
    return rows;
}

QWidget *EntryRow(const QScrollArea *scroll)
{
    QWidget *list = scroll ? scroll->widget() : nullptr;
    // ShownRows accepts null and returns no rows for it, so past the check below `list` is known
    // to exist.
    const QVector<QWidget *> rows = ShownRows(list);
    if (rows.isEmpty())
        return nullptr;
    // Compared only: the row named may be gone.
    auto *last = list->property(lastRowProperty).value<QObject *>();
    for (QWidget *row : rows)
        if (row == last)
            return row;
    return rows.first();
}

// The row is noted on the scroll area's content, so the note goes away with that page. The focus
// ring is attached before setFocus() so that it is in place for this very change, and scrolling
// comes last because it needs the final geometry.
void FocusRow(QWidget *row)
{
    QScrollArea *scroll = scrollOf(row);
    if (scroll && scroll->widget())
        scroll->widget()->setProperty(lastRowProperty, QVariant::fromValue(static_cast<QObject *>(row)));
    // The frame follows the row's focus from its first focus on (rows are many; most never
    // have it).
    FocusRing::Attach(row);
    row->setFocus(Qt::TabFocusReason);
    if (scroll) {
        // A segment just unfolded has its place only once the layouts have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scroll->ensureWidgetVisible(row, 0, 0);
    }
}

bool RowKey(QWidget *row, QEvent *e, const std::function<void()> &open, const std::function<void(const QPoint &)> &menu)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Keys of the number pad carry this flag; dropping it lets them count as plain keys.
    const Qt::KeyboardModifiers modifiers = k->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (!plain)
            return false;
        QScrollArea *scroll = scrollOf(row);
        const QVector<QWidget *> rows = ShownRows(scroll ? scroll->widget() : nullptr);
        if (rows.isEmpty())
            return true;
        // -1 when the row is no longer among those shown; Up and Down then go to the first one. Of
        // five rows, Down on index 3 gives 4, and on index 4 qMin keeps it at 4. Home keeps the
        // initial 0.
        const int at = rows.indexOf(row);
        int to = 0;
        if (k->key() == Qt::Key_End)
            to = rows.size() - 1;
        else if (k->key() == Qt::Key_Up)
            to = at < 0 ? 0 : qMax(0, at - 1);
        else if (k->key() == Qt::Key_Down)
            to = at < 0 ? 0 : qMin(int(rows.size()) - 1, at + 1);
        // At either end the key is still used up: it must not reach the player's volume.
        if (rows[to] != row)
            FocusRow(rows[to]);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!plain)
            return false;
        if (!k->isAutoRepeat())  // a held key opens once (a segment head would flicker)
            open();
        return true;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // F10 counts with Shift and nothing else, the menu key only without modifiers. Any other
        // combination is left to the caller.
        if (k->key() == Qt::Key_F10 ? modifiers != Qt::ShiftModifier : !plain)
            return false;
        if (menu)
            menu(row->mapToGlobal(QPoint(row->width() / 2, row->height() / 2)));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The player's seek keys: the list's scroll area would use them up otherwise.
        if (!plain || !row->window())
            return false;
        // Delivered at once, and reported as used up whether or not the window accepted it.
        QCoreApplication::sendEvent(row->window(), e);
        return true;
    default:
        return false;
    }
}

namespace {

// Runs its call after the first paint of the widget it watches, then goes.
class PaintNote : public QObject
{
public:
    // The widget owns the note: if it is deleted first, the note, its filter and a pending timer
    // go too, and the call is never made.
    PaintNote(QWidget *widget, std::function<void()> done) : QObject(widget), done(std::move(done))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            // One paint is enough; without the filter the widget's later events no longer pass
            // through here.
            watched->removeEventFilter(this);
            // After the paint pass that this event starts.
            QTimer::singleShot(0, this, [this] {
                // Deletion waits for the event loop, so `done` is still valid while it runs. It is
                // requested first because the call may delete the watched widget, and the note
                // with it.
                deleteLater();
                done();
            });
        }
        // The event goes on to the widget; returning true would swallow its paint.
        return false;
    }

private:
    std::function<void()> done;
    bool painted = false;
};

} // namespace

// The text is not copied, so `message` must stay valid until the paint, as a string literal does.
void LogWhenPainted(QWidget *widget, const char *message)
{
    new PaintNote(widget, [message] { qCInfo(lcApp) << message; });
}

void WhenPainted(QWidget *widget, std::function<void()> done) { new PaintNote(widget, std::move(done)); }
