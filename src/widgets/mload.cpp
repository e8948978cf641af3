/*
 * Builds the loading overlay and the centred panel that the error overlay shares through
 * OverlayColumn. Show and Hide switch the ring, the text and the help button together, with
 * `hidden` recording which of the two ran last.
 */
#include "mload.h"

#include "core/globals.h"
#include "wload.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QVBoxLayout *OverlayColumn(QFrame *overlay)
{
    auto *outer = new QHBoxLayout(overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *panel = new QWidget(overlay);
    panel->setMaximumSize(350, 210);
    // Ignored makes the layout disregard the panel's size hint: it takes all the room up to the
    // maximum and shrinks below its contents in a small window.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(15);
    column->setContentsMargins(8, 8, 8, 8);
    return column;
}

MLoad::MLoad(QWidget *parent) : QFrame(parent)
{
    // Static, so that the address handed to the ring stays valid after the constructor returns.
    static QColor accent(QStringLiteral("#0f8a69"));
    QVBoxLayout *column = OverlayColumn(this);
    QWidget *panel = column->parentWidget();
    ring = new WLoad(panel, 80, 9, 14, &accent);
    status = new QLabel(panel);
    status->setStyleSheet(QStringLiteral("font-size: 14px"));
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    status->hide();
    help = new QPushButton(tr("Network Help"), panel);
    help->setCursor(Qt::PointingHandCursor);
    help->hide();
    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/"))); });
    column->addStretch();
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addWidget(status);
    column->addWidget(help);
    column->addStretch();
    hide();
}

void MLoad::Show(double progress, const QString &text)
{
    hidden = false;
    ring->Show(progress);
    status->setText(text);
    status->setVisible(!text.isEmpty());
    help->setVisible(!text.isEmpty());
    show();
}

void MLoad::Hide()
{
    // The flag starts true, so a Hide before the first Show does nothing; each Show clears it and
    // lets the next Hide act.
    if (hidden)
        return;
    hidden = true;
    ring->Stop();
    ring->hide();
    hide();
}
