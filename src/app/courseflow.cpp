/*
 * Takes the course session, the side bar and the stage through an opening or a leaving together.
 * The side bar's OpenAsked leads to Open, and the session's Opened or Failed signal then ends the
 * opening. Open sets a wait cursor that either ending must take off, since Qt stacks override
 * cursors.
 */
#include "courseflow.h"

#include "core/log.h"
#include "library/coursesession.h"
#include "library/wside.h"
#include "stage/stage.h"

#include <QApplication>

CourseFlow::CourseFlow(CourseSession *openCourse, WSide *sideBar, QObject *parent)
    : QObject(parent), course(openCourse), side(sideBar)
{
    connect(course, &CourseSession::Opened, this, &CourseFlow::opened);
    connect(course, &CourseSession::Failed, this, &CourseFlow::Failed);
    connect(side, &WSide::OpenAsked, this, &CourseFlow::Open);
    connect(side, &WSide::LeaveAsked, this, &CourseFlow::Leave);
}

void CourseFlow::Open(const QByteArray &lid, const QByteArray &cid)
{
    if (!stage || course->IsOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    side->Opening();
    stage->Opening();
    course->Open(lid, cid);
}

void CourseFlow::opened(const QJsonObject &info, const QJsonArray &data, const QJsonObject &record)
{
    // Pending events, repaints among them, run before the side bar's work holds the thread.
    QCoreApplication::processEvents();
    side->Opened(course->Lid(), course->Cid(), course->Folder(), info, data, record);
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    stage->CourseOpened(info, data);
}

void CourseFlow::Failed(int code, int sub, const QString &detail)
{
    // Code 0 ends the opening without an error overlay and without closing the session here.
    if (code != 0) {
        qCInfo(lcApp) << "course opening failed:" << code << sub << detail;
        stage->ShowError(code, sub, detail);
        course->Close();
    }
    QApplication::restoreOverrideCursor();
    side->OpeningFailed();
    QCoreApplication::processEvents();
}

void CourseFlow::Leave()
{
    if (!course->IsOpen() || stage->ExamActive())
        return;
    // Read first, because stopping and closing may move the focus; with no focus widget it is
    // false.
    const bool byKeys = side->isAncestorOf(QApplication::focusWidget());
    stage->Stop(Stage::View::Keep, false);
    course->Close();
    QCoreApplication::processEvents();
    stage->ShowLogo();
    side->Left(byKeys);
    emit SideShown();
}
