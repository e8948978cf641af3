#pragma once

#include "library/wside.h"

// The settings page.
class SSettings : public WPane
{
    Q_OBJECT

public:
    SSettings(SDownloads *downloads, QWidget *parent);

    SDownloads *downloads;
};
