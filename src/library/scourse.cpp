#include "scourse.h"

SCourse::SCourse(Win *win, SDownloads *downloads, QWidget *parent)
    : WSPane(QString(), parent), win(win), downloads(downloads)
{
}

void SCourse::Search(const QString &) {}
