#include "scourses.h"

#include "widgets/bbutton.h"

#include <QHBoxLayout>

SCourses::SCourses(Win *win, QWidget *parent) : WSPane(tr("Courses List"), parent), win(win)
{
    back->hide();
    download = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30, 0, 0, titleRow);
    setting = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(download);
    titleLayout->addWidget(setting);
}

void SCourses::Build() { CloseSearch(); }

void SCourses::Search(const QString &) {}
