#include "wside.h"

#include "app/configs.h"
#include "app/globals.h"
#include "app/win.h"
#include "downloads/sdownloads.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "playback/wmain.h"
#include "settings/ssettings.h"
#include "widgets/bbutton.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

WSide::WSide(Win *win) : win(win)
{
    setObjectName(QStringLiteral("side"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(CONFS && CONFS->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses = new SCourses(win, this);
    layout->addWidget(courses);
    welcome = new WWelcome(win, this);
    layout->addWidget(welcome);
    Home();
}

void WSide::ShowPage(QWidget *page)
{
    for (QWidget *p : {static_cast<QWidget *>(courses), static_cast<QWidget *>(course),
                       static_cast<QWidget *>(settings), static_cast<QWidget *>(downloads),
                       static_cast<QWidget *>(welcome)})
        if (p && p != page)
            p->hide();
    page->show();
}

void WSide::Init()
{
    connect(courses->download, &QPushButton::clicked, this, &WSide::Download);
    connect(courses->setting, &QPushButton::clicked, this, &WSide::Setting);

    downloads = new SDownloads(this);
    layout->addWidget(downloads);
    connect(downloads->back, &QPushButton::clicked, this, &WSide::Home);

    settings = new SSettings(downloads, this);
    layout->addWidget(settings);
    connect(settings->back, &QPushButton::clicked, this, &WSide::Home);

    course = new SCourse(win, downloads, this);
    connect(course, &SCourse::Added, downloads, &SDownloads::Added);
    layout->addWidget(course);
    connect(course->back, &QPushButton::clicked, this, &WSide::Leave);
}

void WSide::Home()
{
    ShowPage(courses);
    if (courses->Build() == 0)
        ShowPage(welcome);
}

void WSide::Download()
{
    win->Main()->ShowLogo();
    ShowPage(downloads);
}

void WSide::Setting()
{
    win->Main()->ShowLogo();
    ShowPage(settings);
}

void WSide::Leave()
{
    if (!win->courseOpen)
        return;
    if (win->ExamActive())
        return;
    win->Stop(true, false);
    win->courseOpen = false;
    QCoreApplication::processEvents();
    win->Main()->ShowLogo();
    show();
    win->Main()->SetSideShown(true);
    Home();
}
