#pragma once

#include "widgets/wdialog.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidgetAction>

// Widget-test helpers that need the player's widgets (the unit tests link none).
namespace testutil {

// Answers the context menu the test is about to open: triggers its entry `entry`, then
// presses `button` in the confirmation dialog that follows. Polls every 10 ms until it has.
inline void answerMenu(const QString &entry, const QString &button)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions()) {
                auto *w = qobject_cast<QWidgetAction *>(a);
                if (w && qobject_cast<QLabel *>(w->defaultWidget())->text() == entry) {
                    a->trigger();
                    menu->close();
                }
            }
            return;
        }
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<WDialog *>(top); dialog && dialog->isVisible())
                for (QPushButton *b : dialog->findChildren<QPushButton *>())
                    if (b->text() == button) {
                        b->click();
                        poll->deleteLater();
                        return;
                    }
    });
    poll->start();
}

} // namespace testutil
