#include "wside.h"

#include "app/configs.h"
#include "app/globals.h"
#include "downloads/sdownloads.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/wcontent.h"
#include "library/wmedia.h"
#include "library/rows.h"
#include "library/wwelcome.h"
#include "settings/ssettings.h"
#include "widgets/bbutton.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

WSide::WSide(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("side"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(CONFS && CONFS->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses = new SCourses(this);
    layout->addWidget(courses);
    connect(courses, &SCourses::OpenAsked, this, &WSide::OpenAsked);
    connect(courses, &SCourses::DatabaseFailed, this, &WSide::DatabaseFailed);
    connect(courses, &SCourses::Changed, this, &WSide::Home, Qt::QueuedConnection);
    welcome = new WWelcome(this);
    layout->addWidget(welcome);
    connect(welcome, &WWelcome::Imported, this, &WSide::Home);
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

QWidget *WSide::ListEntry() const
{
    for (const WSPane *page : {static_cast<const WSPane *>(courses), static_cast<const WSPane *>(course)})
        if (page && page->isVisible())
            return EntryRow(page->scroll);
    return nullptr;
}

void WSide::Init(DownloadQueue *queue)
{
    connect(courses->download, &QPushButton::clicked, this, &WSide::Download);
    connect(courses->setting, &QPushButton::clicked, this, &WSide::Setting);

    downloads = new SDownloads(queue, this);
    layout->addWidget(downloads);
    connect(downloads->back, &QPushButton::clicked, this, &WSide::Home);

    settings = new SSettings(queue, this);
    layout->addWidget(settings);
    connect(settings->back, &QPushButton::clicked, this, &WSide::Home);

    course = new SCourse(this);
    connect(course, &SCourse::Built, this, [this] { ShowPage(course); });
    connect(course, &SCourse::ContentOpened, this, &WSide::ContentOpened);
    connect(course, &SCourse::RemoveAsked, this, &WSide::RemoveAsked);
    connect(course, &SCourse::ContinueAsked, this, &WSide::ContinueAsked);
    layout->addWidget(course);
    connect(course->back, &QPushButton::clicked, this, &WSide::LeaveAsked);
}

void WSide::ShowCourse(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                       const QJsonArray &data, const QJsonObject &user)
{
    courses->setEnabled(false);
    QCoreApplication::processEvents();
    courses->hide();
    if (settings)
        settings->hide();
    course->Course(lid, cid, folder, info, data, user);
}

int WSide::Home()
{
    ShowPage(courses);
    const int count = courses->Build();
    // A list that could not be read (-1) is no empty library: no welcome page then.
    if (count == 0)
        ShowPage(welcome);
    return count;
}

void WSide::Progressed(const QByteArray &id, int percent, bool done)
{
    if (course)
        course->Progressed(id, percent, done);
}

void WSide::Download()
{
    emit LogoWanted();
    ShowPage(downloads);
}

void WSide::Setting()
{
    emit LogoWanted();
    ShowPage(settings);
}
