/*
 * Builds the frame window in two steps, then hands its events on to the objects it made. The
 * constructor makes what the course list needs and shows the window; Finish makes downloads,
 * settings, playback, stage and keys, connects their signals and sets `built`. From then on
 * event() passes input to the keys, and timer ticks and activation to the stage, while resizing
 * goes through Relayout. A close event, Restart and the termination callbacks all come to
 * closeDown, by way of Quit or End, and it does its work once.
 */
#include "win.h"

#include "core/configs.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/icons.h"
#include "core/log.h"
#include "courseflow.h"
#include "downloads/downloadqueue.h"
#include "downloads/sdownloads.h"
#include "exams/reportqueue.h"
#include "keys.h"
#include "stage/stranscript.h"
#include "library/coursesession.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "library/wside.h"
#include "platform/endings.h"
#include "playback/playbacksession.h"
#include "service/courseservice.h"
#include "service/servicebody.h"
#include "service/updatecheck.h"
#include "settings/ssettings.h"
#include "stage/stage.h"
#include "stage/wmain.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QProcess>
#include <QSizeGrip>

QFontMetrics *Win::fmetrics = nullptr;

// Members are initialised in the order the class declares them, so `service` has to stay declared
// before `reports` and `course`, which take its pointer here.
Win::Win(Construction construction)
    : service(new CourseService(this)), reports(new ReportQueue(service, this)), course(new CourseSession(service, this)),
      endings(new Endings(this))
{
    connect(endings, &Endings::Asked, this, [this](int signal) {
        qCInfo(lcApp) << "termination signal" << signal;
        End(Ending::Quit);
    });
    // The callback captures this window, so the destructor has to replace it with an empty one.
    Endings::AtDisplayLoss([this] {
        qCInfo(lcApp) << "display connection lost";
        End(Ending::Exiting);
    });

    hide();
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setWindowTitle(QString::fromLatin1(Edition::Name));
    setMinimumSize(352, 198);
    resize(900, 600);
    // The metrics are static: the first window makes them and a later one would reuse them.
    if (!fmetrics)
        fmetrics = MakeNameMetrics();
    SetNameMetrics(fmetrics);

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    main = new WMain(this);
    grid->addWidget(main, 0, 0);

    side = new WSide(this);
    flow = new CourseFlow(course, side, this);
    connect(flow, &CourseFlow::SideShown, this, [this] { main->SetSideShown(true); });
    connect(side, &WSide::DatabaseFailed, this, &Win::DbError);
    connect(course, &CourseSession::DatabaseFailed, this, &Win::DbError);
    const int listed = side->Home();
    // `narrow` is still -1, so this first call always places the side bar. At 900 pixels it goes
    // into row 0, column 1.
    Relayout();
    // The rest waits for the course list to reach the screen when asked to (the player's own
    // start); until it is done `built` keeps input away.
    const bool listFirst = construction == Construction::ListFirst && listed > 0;
    if (listFirst)
        connect(side->Courses(), &SCourses::Shown, this, &Win::Finish);

    // Made before show(), because the resize event that comes with showing moves the grip and runs
    // Relayout even while `built` is false.
    grip = new QSizeGrip(this);
    grip->resize(16, 16);
    show();
    // Stays until the end of Finish, which takes it off again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (!listFirst)
        Finish();
}

// Reached from the constructor, from the list's Shown signal or from an early close event. The
// check on `built` makes a repeated call do nothing, so the signal may come again and the override
// cursor is restored just once.
void Win::Finish()
{
    if (built)
        return;
    Icon::Fill();
    downloads = new DownloadQueue(this);
    downloadPage = new SDownloads(downloads, side);
    settingsPage = new SSettings(downloads, side);
    side->Init(downloadPage, settingsPage);
    main->Init();
    // Relayout ran before main->Init() and returns early while the width stays on the same side of
    // 651, so the layout is passed on again here, with the icons it leaves out for an
    // uninitialised main area.
    main->SetNarrow(narrow == 1);
    main->SideIcons();

    playback = new PlaybackSession(this);
    stage = new Stage(main, playback, course, this);
    keys = new Keys(this, main, side, playback);
    flow->SetStage(stage);
    connect(stage, &Stage::SideWanted, this, &Win::ShowSide);
    connect(stage, &Stage::SurfaceWanted, this, &Win::BuildSurface);
    stage->Follow(side);
    auto *transcript = new STranscript(side);
    side->AddPage(transcript);
    stage->AttachTranscript(transcript, side);
    connect(keys, &Keys::CaptionsKey, stage, &Stage::CycleCaptions);
    connect(keys, &Keys::TranscriptKey, stage, &Stage::ToggleTranscript);
    connect(settingsPage, &SSettings::RestartAsked, this, &Win::Restart);
    // The download queue follows the player, the main area, the course pages and the open course
    // (Claim and Hold return once the worker has let go of the file to be opened or removed).
    connect(playback, &PlaybackSession::FileClaimed, downloads, &DownloadQueue::Claim);
    connect(playback, &PlaybackSession::FileReleased, downloads, &DownloadQueue::Release);
    // A direct connection makes the emit return only after Hold has returned, so the stage can go
    // on to remove the files.
    connect(stage, &Stage::FilesRemoving, downloads, &DownloadQueue::Hold, Qt::DirectConnection);
    connect(side->CoursePage(), &SCourse::DownloadAsked, downloads, &DownloadQueue::Add);
    connect(side->Courses(), &SCourses::FilesDeleting, downloads,
            [this](const QByteArray &lid, const QByteArray &cid) { downloads->Hold(lid, cid); });
    connect(side->Courses(), &SCourses::CourseDeleted, downloads, &DownloadQueue::CourseDeleted);
    // Opening made the course's folder again: entries waiting since its files went may go on.
    connect(course, &CourseSession::Opened, downloads,
            [this] { downloads->CourseOpened(course->Lid(), course->Cid()); });
    main->AttachExam(service, reports, course);

    connect(main, &WMain::PinClicked, this, &Win::TogglePin);
    connect(main, &WMain::MinimizeClicked, this, &Win::Minimize);
    connect(main, &WMain::MaximizeClicked, this, &QWidget::showMaximized);
    connect(main, &WMain::NormalClicked, this, &QWidget::showNormal);
    connect(main, &WMain::FullClicked, this, &QWidget::showFullScreen);
    connect(main, &WMain::CloseClicked, this, &QWidget::close);
    connect(main, &WMain::SideClicked, this, &Win::SideTog);
    connect(playback, &PlaybackSession::Held, reports, &ReportQueue::Hold);
    // The signal carries no course: the ids are read when the slot runs, so a report is filed
    // under the course open at that moment.
    connect(playback, &PlaybackSession::Viewed, reports, [this](const QByteArray &payload, bool queueOnly) {
        reports->Add(ServiceBody::Viewing, course->Lid(), course->Cid(), payload, queueOnly);
    });
    main->installEventFilter(this);

    reports->PostStored();
    // The callback uses `stage`, which therefore has to exist before the check starts.
    UpdateCheck::Start(service, this, [this](UpdateReply::Outcome outcome) { stage->ShowUpdate(outcome); });

    // Ticks once a second; event() turns each tick into stage->Idle().
    startTimer(1000, Qt::CoarseTimer);
    // Set last, since event() and focusNextPrevChild() use `stage` and `keys` without a null check
    // once it is true.
    built = true;
    QApplication::restoreOverrideCursor();
}

Win::~Win()
{
    Endings::AtDisplayLoss({});
    // Deleted by hand while the report queue and the course session, which its signals lead to,
    // still exist. The null pointer lets Playing() answer false afterwards.
    delete playback;
    playback = nullptr;
    // The queue holds the service's pointer, so it goes first. A deleted child leaves its parent's
    // list, so the base destructor does not delete either one again.
    delete reports;
    delete service;
}

QByteArray Win::Num2Buf(qint64 value) { return ServiceBody::Number64(value); }

void Win::Course(const QByteArray &lid, const QByteArray &cid) { flow->Open(lid, cid); }

void Win::CourseLoad(int code, int sub, const QString &detail) { flow->Failed(code, sub, detail); }

void Win::Start(WContent *item) { stage->Start(item); }

void Win::Stop(bool keepView, bool quitting)
{
    stage->Stop(keepView ? Stage::View::Keep : Stage::View::CourseImage, quitting);
}

void Win::Remove(WMedia *item) { stage->Remove(item); }

bool Win::ExamActive() { return stage->ExamActive(); }

// May be asked before Finish has made the stage, as may ExamToGo and Playing. Start, Stop, Remove
// and ExamActive have no such check and need a built window.
WContent *Win::Current() const { return stage ? stage->Current() : nullptr; }

WExam *Win::ExamToGo() const { return stage ? stage->ExamToGo() : nullptr; }

bool Win::Playing() const { return playback && playback->Playing(); }

void Win::Restart()
{
    // Nothing is started when an exam refuses the quit. Otherwise closeDown has already stored the
    // settings, but this process is still running when the new one starts, as quit() only asks the
    // event loop to end.
    if (Quit())
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
}

bool Win::Quit()
{
    if (ExamActive())
        return false;
    // Hiding and then processing events takes the window off the screen before closeDown stops
    // playback.
    hide();
    QCoreApplication::processEvents();
    closeDown();
    QCoreApplication::quit();
    return true;
}

void Win::End(Ending how)
{
    // A signal can arrive before Finish, when there is no stage and so no exam to end.
    if (built)
        stage->EndExam();
    if (how == Ending::Quit)
        hide();
    closeDown();
    if (how == Ending::Quit)
        QCoreApplication::quit();
}

void Win::closeDown()
{
    if (closed)
        return;
    // Set before the work begins, so that a second ending arriving during or after it, such as a
    // termination signal after Quit, returns at once.
    closed = true;
    if (built)
        Stop(true, true);
    CONFS->Update(QStringLiteral("prate"), CONFS->prate);
    CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
    qCInfo(lcApp) << "closed down";
}

bool Win::DbError(const QSqlError &error) { return WDialog::DatabaseError(this, error); }

void Win::BuildSurface()
{
    // True at most once per run unless the attribute is set again, because the branch clears it;
    // later calls go straight to the main area.
    if (CONFS->vgpu && QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets)) {
        // The window was made for raster painting only (started with the painter surface, see
        // Startup::LoadSettings); the GPU surface needs a native window that takes OpenGL.
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
        // destroy() drops the native window, so its place and visibility are noted first and given
        // to the new one.
        const QRect place = geometry();
        const bool shown = isVisible();
        destroy();
        create();
        setGeometry(place);
        if (shown)
            show();
    }
    main->BuildSurface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
}

void Win::SideTog() { ShowSide(!side->isVisible()); }

void Win::ShowSide(bool shown)
{
    side->setVisible(shown);
    main->SetSideShown(shown);
}

void Win::Relayout()
{
    // At 650 pixels the value is 1 and the side bar goes to row 1, column 0, below the player
    // view; at 651 it is 0 and the bar goes to row 0, column 1, beside it.
    const int value = width() < 651 ? 1 : 0;
    if (value == narrow)
        return;
    narrow = value;
    main->SetNarrow(narrow == 1);
    if (main->Initialised())
        main->SideIcons();
    grid->removeWidget(side);
    side->SetNarrow(narrow == 1);
    grid->addWidget(side, narrow, 1 - narrow);
}

void Win::Minimize()
{
    // Changing window flags hides a visible window, so each change here is followed by show().
    // TogglePin does the same.
    setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    show();
    showMinimized();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    show();
}

void Win::TogglePin()
{
    pinned = !pinned;
    setWindowFlag(Qt::WindowStaysOnTopHint, pinned);
    show();
    main->ShowPinned(pinned);
}

bool Win::event(QEvent *e)
{
    // Until the views are complete (the window shows itself early in its construction),
    // input and focus changes have nothing to act on; the close path needs the whole window.
    if (!built) {
        const QEvent::Type type = e->type();
        // Finish makes the objects Quit relies on, then the event carries on into the switch
        // below. Types not named here, such as Resize, also go on, as the parts they use exist
        // already.
        if (type == QEvent::Close)
            Finish();
        else if (type == QEvent::Timer || type == QEvent::MouseButtonRelease || type == QEvent::KeyPress ||
                 type == QEvent::WindowActivate || type == QEvent::WindowDeactivate || type == QEvent::WindowStateChange)
            return QFrame::event(e);
    }
    switch (e->type()) {
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        stage->Idle();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        // Input the keys do not take goes on to QFrame.
        if (keys->Input(e))
            return true;
        break;
    case QEvent::Resize:
        // The grip is in no layout, so it is moved by hand: in a 900 by 600 window, the 16-pixel
        // grip sits at 884, 584.
        grip->move(width() - grip->width(), height() - grip->height());
        Relayout();
        return true;
    case QEvent::Close:
        // Ignored so that Qt does not close the window itself; it stays open if Quit is refused.
        e->ignore();
        Quit();
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        stage->WindowActive(e->type() == QEvent::WindowActivate);
        return true;
    case QEvent::WindowStateChange:
        main->ShowWindowState(windowState());
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

bool Win::focusNextPrevChild(bool next)
{
    if (!built)
        return QFrame::focusNextPrevChild(next);
    // Reports the move as handled, so Qt's own focus chain is not used once the window is built.
    keys->Next(next);
    return true;
}

// Dragging the window by the player view; its other pointer shortcuts are the keys' (Keys).
bool Win::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != main)
        return QFrame::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        // A full-screen window is not dragged, nor does another button start a drag.
        dragging = static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && !isFullScreen();
        press = static_cast<QMouseEvent *>(e)->globalPos();
        return true;
    case QEvent::MouseMove:
        if (dragging) {
            const QPoint now = static_cast<QMouseEvent *>(e)->globalPos();
            // Moves by the step since the last event: with the window at x 100 and the pointer
            // going from 300 to 310, it lands at 110. `press` then becomes 310, so the same
            // distance is not added twice.
            move(pos() + now - press);
            press = now;
        }
        return true;
    case QEvent::MouseButtonRelease:
        dragging = false;
        return true;
    default:
        return false;
    }
}
