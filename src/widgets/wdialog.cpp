/*
 * Assembles a dialog from a head, a message area and a button row stacked in one column. Callers
 * add buttons and a message in either order: Message sizes the dialog through Fit, and a button
 * added later fits it again. Fit fixes the height and then has KeepOnScreen move the window back
 * into view. With no title bar to hold, the dialog is dragged by its own surface, which event
 * handles.
 */
#include "wdialog.h"

#include "core/configs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QVBoxLayout>

WDialog::WDialog(QWidget *parent) : QDialog(parent)
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    head = new QLabel(this);
    head->setObjectName(QStringLiteral("head"));
    head->hide();
    layout->addWidget(head);

    message = new QWidget(this);
    layout->addWidget(message);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("btns"));
    buttons = new QHBoxLayout(frame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(1);
    layout->addWidget(frame);

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(330, 100);
    resize(minimumSize());

    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

WDialog *WDialog::Button(const QString &text, const std::function<void()> &action)
{
    auto *button = new QPushButton(text, this);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(true);
    buttons->addWidget(button);
    // Only the first button can become the Escape button; an empty std::function tests false,
    // which marks it as one that just closes.
    if (buttonCount++ == 0) {
        if (!action)
            escapeButton = button;
        button->setFocus();
    }
    if (fitted)
        Fit();  // the message came first
    // The action runs last, with the dialog already closed, so a dialog it opens does not stack on
    // this one. deleteLater waits for the event loop, which keeps this lambda and its captured
    // action alive while the action runs.
    connect(button, &QPushButton::clicked, this, [this, action] {
        close();
        deleteLater();
        if (action)
            action();
    });
    return this;
}

WDialog *WDialog::Message(const QString &text, bool open)
{
    // The div makes the label read the text as HTML, so a caller must escape any plain text
    // holding < or &, as DatabaseError does.
    auto *label = new QLabel(QStringLiteral("<div>") + text + QStringLiteral("</div>"), this);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label->setStyleSheet(QStringLiteral("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5"));
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    // replaceWidget only changes the layout; the old widget would remain a child of the dialog, so
    // it is deleted and the member pointed at the new one.
    layout->replaceWidget(message, label);
    delete message;
    message = label;
    fitted = true;
    Fit();
    if (open)
        QDialog::open();
    return this;
}

void WDialog::Fit()
{
    // The text is laid out at the dialog's width before the height is fixed, so that
    // every line of it shows.
    // Every part is polished first: a button added after the message takes its style sheet's
    // height only then.
    ensurePolished();
    for (QWidget *part : findChildren<QWidget *>())
        part->ensurePolished();
    // Drops the sizes the layout cached before the parts were polished.
    layout->invalidate();
    int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width()) : layout->totalSizeHint().height();
    // The parts one by one, each at least its minimum: the message's minimum height is not
    // part of its height for a width.
    const int text = message->hasHeightForWidth() ? message->heightForWidth(width()) : message->sizeHint().height();
    // isVisibleTo, because isVisible is false for every part until the dialog itself is shown. For
    // example, no head, a text 60 high with a minimum of 80 and buttons 30 high give 0 + 80 + 30 =
    // 110.
    const int parts = (head->isVisibleTo(this) ? head->sizeHint().height() : 0) +
                      qMax(message->minimumHeight(), text) + buttons->parentWidget()->sizeHint().height();
    height = qMax(height, parts);
    if (const QScreen *shown = screen())
        height = qMin(height, shown->availableGeometry().height());
    setFixedHeight(qMax(height, 100));
    KeepOnScreen();
}

bool WDialog::DatabaseError(QWidget *parent, const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    auto *dialog = new WDialog(parent);
    // The button comes before the message so that the first Fit already counts it. As it has an
    // action, Escape closes the dialog without a reset.
    dialog->Button(QObject::tr("Reset APP"), &Configs::Reset);
    dialog->Message(QObject::tr("DB %1 Error.").arg(error.type()) + QStringLiteral("<br>") + error.text().toHtmlEscaped(),
                    true);
    return true;
}

void WDialog::KeepOnScreen()
{
    const QScreen *shown = screen();
    if (!shown)
        return;
    const QRect area = shown->availableGeometry();
    QRect box = geometry();
    // Right and bottom go first, left and top last, so a dialog larger than the area keeps its top
    // left corner in view. With an area of x 0 to 1919, a box 330 wide at 1700 moves to 1590.
    box.moveRight(qMin(box.right(), area.right()));
    box.moveBottom(qMin(box.bottom(), area.bottom()));
    box.moveLeft(qMax(box.left(), area.left()));
    box.moveTop(qMax(box.top(), area.top()));
    move(box.topLeft());
}

void WDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The keys go to the dialog that asks, not to the window behind it.
    activateWindow();
}

void WDialog::keyPressEvent(QKeyEvent *e)
{
    // Clicking the button, rather than closing here, also runs the deletion in its handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && escapeButton) {
        e->accept();
        escapeButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool WDialog::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            dragging = true;
            pressX = m->globalX();
            pressY = m->globalY();
        }
        break;
    }
    case QEvent::MouseMove:
        if (dragging) {
            auto *m = static_cast<QMouseEvent *>(e);
            // Moves by the step since the last event, then takes the new point as the start: from
            // 500 to 510 shifts the dialog by 10. Global coordinates are needed because local ones
            // move with the window.
            move(x() + m->globalX() - pressX, y() + m->globalY() - pressY);
            pressX = m->globalX();
            pressY = m->globalY();
        }
        break;
    case QEvent::MouseButtonRelease:
        dragging = false;
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void WDialog::SetHead(const QString &text)
{
    head->setText(text);
    head->setVisible(true);
}

void WDialog::SetBody(QWidget *widget)
{
    // Unlike Message, this neither fits nor opens the dialog.
    layout->replaceWidget(message, widget);
    delete message;
    message = widget;
}
