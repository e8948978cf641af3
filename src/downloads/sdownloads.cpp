#include "sdownloads.h"

SDownloads::SDownloads(Win *win, QWidget *parent) : WPane(tr("Download List"), parent), win(win) {}
