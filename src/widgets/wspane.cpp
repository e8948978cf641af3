/*
 * Adds to a page a search row that takes the place of the title row, a spinner and a delay timer.
 * An edit hides the scroll area, shows the spinner and restarts the timer; its timeout calls the
 * derived class's Search() and brings the scroll area back. Return runs the same timeout handler
 * early, while the close button calls Search() itself with an empty query.
 */
#include "wspane.h"

#include "bbutton.h"
#include "wload.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

WSPane::WSPane(const QString &text, QWidget *parent) : WPane(text, parent)
{
    searchRow = new QWidget(head);
    searchRow->setObjectName(QStringLiteral("search"));
    auto *row = new QHBoxLayout(searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(searchRow);
    field->setPlaceholderText(tr("Search"));
    field->setAccessibleName(tr("Search"));
    // QLineEdit answers this key by switching to right-to-left. sendEvent() delivers before it
    // returns, so an event on the stack will do.
    QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QApplication::sendEvent(field, &direction);
    close = new BButton(QStringLiteral("close"), tr("Close Search"), 18, 30, 0, 0, searchRow);
    row->addWidget(field);
    row->addWidget(close);
    searchRow->hide();
    headLayout->addWidget(searchRow);

    search = new BButton(QStringLiteral("search"), tr("Search"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(search);

    // Static because WLoad keeps the pointer.
    static QColor purple(QStringLiteral("#61D"));
    spinner = new WLoad(this, 50, 8, 22, &purple);
    pageLayout->addWidget(spinner, 1, Qt::AlignCenter);

    timer.setSingleShot(true);
    timer.setInterval(1500);

    connect(search, &QPushButton::clicked, this, [this] {
        // Qt remembers a focus request on a hidden widget until it is shown.
        field->setFocus();
        searchRow->show();
        titleRow->hide();
    });
    connect(field, &QLineEdit::textEdited, this, [this] {
        scroll->hide();
        spinner->Show(0);
        timer.start();
    });
    connect(&timer, &QTimer::timeout, this, [this] {
        Search(field->text().toLower());
        spinner->Show(1);
        scroll->show();
    });
    // Return in the field searches at once, without waiting for the pause after typing.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (!timer.isActive())
            return;
        timer.stop();
        emit timer.timeout({});
    });
    connect(close, &QPushButton::clicked, this, [this] {
        // Read before CloseSearch() hides the row, which takes the focus from the button.
        const bool byKeys = close->hasFocus();
        Search(QString());
        CloseSearch();
        if (byKeys)  // the focus stays in the head, on the button that opens the search
            search->setFocus(Qt::TabFocusReason);
    });
}

void WSPane::CloseSearch()
{
    // clear() does not emit textEdited, so it starts no new delay. A timeout still pending
    // searches with the emptied field and brings the scroll area back.
    field->clear();
    titleRow->show();
    searchRow->hide();
}
