#pragma once

#include "wside.h"

// The course list, home of the side bar.
class SCourses : public WSPane
{
    Q_OBJECT

public:
    SCourses(Win *win, QWidget *parent);

    // Rebuilds the list from the database and closes the search.
    void Build();
    void Search(const QString &query) override;

    Win *win;
    BButton *download;
    BButton *setting;
};
