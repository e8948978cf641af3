#pragma once

#include "library/wside.h"

// The scheduled download list page.
class SDownloads : public WPane
{
    Q_OBJECT

public:
    SDownloads(Win *win, QWidget *parent);

    Win *win;
};
