#pragma once

#include "wside.h"

// The course page of the open course.
class SCourse : public WSPane
{
    Q_OBJECT

public:
    SCourse(Win *win, SDownloads *downloads, QWidget *parent);

    void Search(const QString &query) override;

    Win *win;
    SDownloads *downloads;
};
