#include "win.h"

#include "configs.h"
#include "globals.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QSqlError>

Win::Win()
{
    hide();
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    show();
}

Win::~Win() = default;

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    auto *dialog = new WDialog(this);
    dialog->Button(QObject::tr("Reset APP"), &Configs::Reset);
    dialog->Message(QObject::tr("DB %1 Error.").arg(error.type()) + QStringLiteral("<br>") + error.text().toHtmlEscaped(), true);
    return true;
}

bool Win::event(QEvent *e)
{
    if (e->type() == QEvent::Close) {
        e->ignore();
        hide();
        QCoreApplication::processEvents();
        CONFS->Update(QStringLiteral("prate"), CONFS->prate);
        CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
        QCoreApplication::quit();
        return true;
    }
    return QFrame::event(e);
}
