#pragma once

#include "widgets/wspane.h"

class Win;

class QPushButton;

// The course list, home of the side bar: one entry per course, most recently opened first.
class SCourses : public WSPane
{
    Q_OBJECT

public:
    SCourses(Win *win, QWidget *parent);

    // Rebuilds the list from the database and closes the search; returns the number of
    // entries (the page stays hidden when there is none).
    int Build();
    void Search(const QString &query) override;

    // Asks for a course package folder and imports it; rebuilds the side bar on success.
    static void ImportCourse(Win *win, QWidget *parent);

    Win *win;
    BButton *download;
    BButton *setting;
};

// What the side bar shows while the library holds no course.
class WWelcome : public WPane
{
    Q_OBJECT

public:
    WWelcome(Win *win, QWidget *parent);

    QPushButton *import;
};
