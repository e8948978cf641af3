/*
 * Shows one page of the side bar at a time: the pages share one vertical layout, and ShowPage
 * hides the others before it shows the one asked for. The constructor makes the course list and
 * the welcome page; Init has to run before a course, the downloads or the settings can be shown,
 * because it sets those pointers. A course opening goes through Opening and then Opened or
 * OpeningFailed; Opened fills the course page through ShowCourse, and the page's Built signal
 * brings it up. The way back is Home, which rebuilds the list and chooses between it and the
 * welcome page.
 */
#include "wside.h"

#include "core/configs.h"
#include "core/globals.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/wcontent.h"
#include "library/wmedia.h"
#include "library/wwelcome.h"
#include "widgets/bbutton.h"
#include "widgets/wpane.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

WSide::WSide(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("side"));
    // Ignored keeps the size hints of the pages from steering the size a parent layout gives; the
    // width follows from the limits set here and in SetNarrow.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    // Right to left also applies while CONFS is null.
    setLayoutDirection(CONFS && CONFS->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses = new SCourses(this);
    layout->addWidget(courses);
    connect(courses, &SCourses::OpenAsked, this, &WSide::OpenAsked);
    connect(courses, &SCourses::DatabaseFailed, this, &WSide::DatabaseFailed);
    // Queued, so that the list's code that emitted Changed has returned before Rebuild makes the
    // list build itself anew.
    connect(courses, &SCourses::Changed, this, &WSide::Rebuild, Qt::QueuedConnection);
    welcome = new WWelcome(this);
    layout->addWidget(welcome);
    connect(welcome, &WWelcome::Imported, this, &WSide::Rebuild);
}

void WSide::AddPage(WPane *page)
{
    // Without an explicit hide, the page would appear together with the side bar when that is
    // shown.
    page->hide();
    layout->addWidget(page);
    more.append(page);
}

void WSide::ShowPage(QWidget *page)
{
    for (WPane *p : more)
        if (p != page)
            p->hide();
    // The course, settings and downloads pages are null until Init has run, so each pointer is
    // tested. The page to show is not tested and must not be null.
    for (QWidget *p : {static_cast<QWidget *>(courses), static_cast<QWidget *>(course),
                       static_cast<QWidget *>(settings), static_cast<QWidget *>(downloads),
                       static_cast<QWidget *>(welcome)})
        if (p && p != page)
            p->hide();
    page->show();
}

QWidget *WSide::ListEntry() const
{
    // isVisible is false while any ancestor is hidden, so a hidden side bar has no entry row,
    // whatever its page holds.
    for (const WSPane *page : {static_cast<const WSPane *>(courses), static_cast<const WSPane *>(course)})
        if (page && page->isVisible())
            return EntryRow(page->scroll);
    return nullptr;
}

void WSide::SetNarrow(bool narrow)
{
    if (narrow) {
        // setFixedWidth sets both limits, so both have to be lifted.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        setFixedWidth(350);
    }
}

// Call it once: a second call would connect the list's buttons again and make another course page.
void WSide::Init(WPane *downloadsPage, WPane *settingsPage)
{
    connect(courses->download, &QPushButton::clicked, this, &WSide::Download);
    connect(courses->setting, &QPushButton::clicked, this, &WSide::Setting);

    for (WPane *page : {downloadsPage, settingsPage}) {
        layout->addWidget(page);
        connect(page->back, &QPushButton::clicked, this, &WSide::Home);
    }
    downloads = downloadsPage;
    settings = settingsPage;

    course = new SCourse(this);
    connect(course, &SCourse::Built, this, [this] { ShowPage(course); });
    connect(course, &SCourse::ContentOpened, this, &WSide::ContentOpened);
    connect(course, &SCourse::RemoveAsked, this, &WSide::RemoveAsked);
    connect(course, &SCourse::ContinueAsked, this, &WSide::ContinueAsked);
    connect(course, &SCourse::CueOpened, this, &WSide::CueOpened);
    layout->addWidget(course);
    connect(course->back, &QPushButton::clicked, this, &WSide::LeaveAsked);
}

void WSide::ShowCourse(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                       const QJsonArray &data, const QJsonObject &user)
{
    courses->setEnabled(false);
    // Lets waiting events, repaints among them, run before the course page is built. The list is
    // disabled first, so that a click delivered here cannot open a second course.
    QCoreApplication::processEvents();
    courses->hide();
    if (settings)
        settings->hide();
    course->Course(lid, cid, folder, info, data, user);
}

void WSide::Opening()
{
    // Has to come before the disabling, which takes the focus away from a widget inside the side
    // bar. With no focus widget the result is false.
    openedByKeys = isAncestorOf(QApplication::focusWidget());
    setEnabled(false);
}

void WSide::OpeningFailed() { setEnabled(true); }

void WSide::Opened(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                   const QJsonArray &data, const QJsonObject &user)
{
    ShowCourse(lid, cid, folder, info, data, user);
    // Input that queued up during the build is delivered while the side bar is still disabled, so
    // it does not act on the new page. Enabling comes before FocusRow because a disabled widget
    // cannot take the focus.
    QCoreApplication::processEvents();
    setEnabled(true);
    // Opened from the keyboard: the keys go on in the course page's list.
    if (openedByKeys)
        if (QWidget *row = ListEntry())
            FocusRow(row);
    openedByKeys = false;
}

void WSide::Left(bool byKeys)
{
    // Shown first: ListEntry below finds a row only in a visible page.
    show();
    Home();
    // Left from the keyboard: the keys go on in the course list.
    if (byKeys)
        if (QWidget *row = ListEntry())
            FocusRow(row);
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

void WSide::Rebuild()
{
    // The window's focus widget, also while a dialog or a file chooser has the keys: the row
    // or button the user acted on by keys, which the rebuilt list replaces.
    const QWidget *focused = window() ? window()->focusWidget() : nullptr;
    const bool byKeys = focused && isAncestorOf(focused);
    Home();
    if (!byKeys)
        return;
    // When the last course goes away, Home shows the welcome page, ListEntry is null and the
    // welcome page's import button gets the focus. When the list stays up without a row, the
    // list's own import button is tried.
    if (QWidget *row = ListEntry())
        FocusRow(row);
    else if (welcome->isVisible())
        welcome->import->setFocus(Qt::OtherFocusReason);
    else if (QWidget *import = courses->Importer())
        import->setFocus(Qt::OtherFocusReason);
}

void WSide::Progressed(const QByteArray &id, int percent, bool done)
{
    // Before Init there is no course page, and the progress is dropped.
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
