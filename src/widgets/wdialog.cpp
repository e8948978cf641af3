#include "wdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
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
    buttons->addWidget(button);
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
    auto *label = new QLabel(QStringLiteral("<div>") + text + QStringLiteral("</div>"), this);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label->setStyleSheet(QStringLiteral("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5"));
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    layout->replaceWidget(message, label);
    delete message;
    message = label;
    if (open)
        QDialog::open();
    setFixedHeight(label->height() + 40);
    return this;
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
    layout->replaceWidget(message, widget);
    delete message;
    message = widget;
}
