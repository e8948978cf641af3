#pragma once

#include <QFrame>

class QVBoxLayout;
class SCourse;
class SCourses;
class SDownloads;
class SSettings;
class WWelcome;
class Win;

// The side bar: one page at a time (course list, course page, downloads, settings).
class WSide : public QFrame
{
    Q_OBJECT

public:
    explicit WSide(Win *win);

    void Init();
    void Home();
    void Download();
    void Setting();
    void Leave();

    // Shows exactly this page.
    void ShowPage(QWidget *page);

    Win *win;
    QVBoxLayout *layout;
    SCourses *courses = nullptr;
    SCourse *course = nullptr;
    SSettings *settings = nullptr;
    SDownloads *downloads = nullptr;
    WWelcome *welcome = nullptr;
};
