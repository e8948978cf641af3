#include "win.h"

#include "configs.h"
#include "edition.h"
#include "globals.h"
#include "log.h"
#include "downloads/downloadqueue.h"
#include "exams/reportqueue.h"
#include "icons.h"
#include "library/coursedesc.h"
#include "library/coursesession.h"
#include "library/rows.h"
#include "library/scourse.h"
#include "library/textclock.h"
#include "library/wcontent.h"
#include "library/wexam.h"
#include "library/wmedia.h"
#include "library/scourses.h"
#include "library/wside.h"
#include "library/wtext.h"
#include "platform/endings.h"
#include "playback/playbacksession.h"
#include "playback/wmain.h"
#include "service/courseservice.h"
#include "service/servicebody.h"
#include "service/updatecheck.h"
#include "settings/ssettings.h"
#include "widgets/rowaccess.h"
#include "widgets/wdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollArea>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>
#include <QWheelEvent>
#include <cmath>

QFontMetrics *Win::fmetrics = nullptr;

namespace {

QFontMetrics *makeMetrics()
{
    QFont font(QStringLiteral("tpfont"));
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(average > 0 ? int(std::floor(7800.0 / average)) : 78);
    return new QFontMetrics(font);
}

} // namespace

Win::Win(Construction construction)
    : service(new CourseService(this)), reports(new ReportQueue(service, this)), course(new CourseSession(service, this)),
      textClock(new TextClock(this)), endings(new Endings(this))
{
    connect(endings, &Endings::Asked, this, [this](int signal) {
        qCInfo(lcApp) << "termination signal" << signal;
        End(Ending::Quit);
    });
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

    if (!fmetrics)
        fmetrics = makeMetrics();
    SetNameMetrics(fmetrics);

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    main = new WMain(this);
    grid->addWidget(main, 0, 0);

    side = new WSide(this);
    ConnectSide();
    const int listed = side->Home();
    Relayout();
    // The rest waits for the course list to reach the screen when asked to (the player's own
    // start): what it makes (the other pages, the player view's overlays, the playback
    // session) is not needed before the user acts on the list, and until it is done `built`
    // keeps input away.
    const bool listFirst = construction == Construction::ListFirst && listed > 0;
    if (listFirst)
        connect(side->courses, &SCourses::Shown, this, &Win::Finish);

    grip = new QSizeGrip(this);
    grip->resize(16, 16);
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (!listFirst)
        Finish();
}

void Win::Finish()
{
    if (built)
        return;
    Icon::Fill();
    downloads = new DownloadQueue(this);
    side->Init(downloads);
    main->Init();
    main->SetNarrow(narrow == 1);
    main->SideIcons();

    playback = new PlaybackSession(this);
    ConnectPlayback();
    ConnectDownloads();
    connect(side->settings, &SSettings::RestartAsked, this, &Win::Restart);
    main->AttachExam(service, reports, course);

    connect(main, &WMain::PinClicked, this, &Win::TogglePin);
    connect(main, &WMain::MinimizeClicked, this, &Win::Minimize);
    connect(main, &WMain::MaximizeClicked, this, &QWidget::showMaximized);
    connect(main, &WMain::NormalClicked, this, &QWidget::showNormal);
    connect(main, &WMain::FullClicked, this, &QWidget::showFullScreen);
    connect(main, &WMain::CloseClicked, this, &QWidget::close);
    // Where the keyboard is: the widget's name for screen readers, a button's text, else its kind.
    connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *now) {
        if (!now)
            return;
        QString name = now->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(now); button && name.isEmpty())
            name = button->text();
        qCInfo(lcApp).noquote() << "focus on" << (name.isEmpty() ? QString::fromLatin1(now->metaObject()->className()) : name);
    });
    connect(main, &WMain::PlayClicked, this, [this] {
        main->Controls(true);
        playback->PauseToggle();
    });
    connect(main, &WMain::SeekAsked, this, &Win::Jump);
    connect(main, &WMain::GainAsked, this, [this](int value) {
        Gain(value);
        main->SetGain(CONFS->pgain);
    });
    connect(main, &WMain::RateAsked, this, [this](int value) {
        Rate(value);
        main->SetRate(CONFS->prate);
    });
    connect(main, &WMain::SideClicked, this, &Win::SideTog);
    connect(main, &WMain::RetryClicked, this, [this] {
        if (media)
            Start(media);
    });
    connect(main, &WMain::RedownloadClicked, this, [this] {
        if (!media)
            return;
        WMedia *item = media;
        Remove(item);
        Start(item);
    });
    connect(main, &WMain::ExamClicked, this, [this] {
        if (examToGo)
            Start(examToGo);
    });
    main->SetGain(CONFS->pgain);
    main->SetRate(CONFS->prate);
    main->installEventFilter(this);
    PlayerResized();

    reports->PostStored();
    UpdateCheck::Start(service, this, [this](UpdateReply::Outcome outcome) { ShowUpdate(int(outcome)); });

    startTimer(1000, Qt::CoarseTimer);
    built = true;
    QApplication::restoreOverrideCursor();
}

Win::~Win()
{
    Endings::AtDisplayLoss({});
    delete playback;
    playback = nullptr;
    delete reports;
    delete service;
}

void Win::ConnectSide()
{
    connect(side, &WSide::LogoWanted, main, &WMain::ShowLogo);
    connect(side, &WSide::LeaveAsked, this, &Win::Leave);
    connect(side, &WSide::OpenAsked, this, &Win::Course);
    connect(side, &WSide::ContentOpened, this, &Win::Start);
    connect(side, &WSide::ContinueAsked, this, &Win::Continue);
    connect(textClock, &TextClock::Done, side, [this](const QByteArray &id) { side->Progressed(id, 100, true); });
    connect(side, &WSide::RemoveAsked, this, &Win::Remove);
    connect(side, &WSide::DatabaseFailed, this, &Win::DbError);
    connect(course, &CourseSession::Opened, this, &Win::CourseOpened);
    connect(course, &CourseSession::Failed, this, &Win::CourseLoad);
    connect(course, &CourseSession::DatabaseFailed, this, &Win::DbError);
}

// The queue follows the player, the course page, the course list and the open course, on this
// thread: Claim and Hold return only once the worker has let go of the file about to be opened
// or removed.
void Win::ConnectDownloads()
{
    connect(playback, &PlaybackSession::FileClaimed, downloads, &DownloadQueue::Claim);
    connect(playback, &PlaybackSession::FileReleased, downloads, &DownloadQueue::Release);
    connect(side->course, &SCourse::DownloadAsked, downloads, &DownloadQueue::Add);
    // "Delete Files" removes the course's files once the worker has let go of them.
    connect(side->courses, &SCourses::FilesDeleting, downloads,
            [this](const QByteArray &lid, const QByteArray &cid) { downloads->Hold(lid, cid); });
    connect(side->courses, &SCourses::CourseDeleted, downloads, &DownloadQueue::CourseDeleted);
    // Opening made the course's folder again: downloads waiting since its files were deleted go on.
    connect(course, &CourseSession::Opened, downloads,
            [this] { downloads->CourseOpened(course->Lid(), course->Cid()); });
}

QByteArray Win::Num2Buf(qint64 value) { return ServiceBody::Number64(value); }

void Win::Course(const QByteArray &lid, const QByteArray &cid)
{
    if (!built || course->IsOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openedByKeys = side->isAncestorOf(QApplication::focusWidget());
    side->setEnabled(false);
    main->Loading(0, QString());
    course->Open(lid, cid);
}

void Win::CourseOpened(const QJsonObject &info, const QJsonArray &data, const QJsonObject &record)
{
    main->SetExamFolder(course->DataFolder());
    QCoreApplication::processEvents();
    side->ShowCourse(course->Lid(), course->Cid(), course->Folder(), info, data, record);
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    side->setEnabled(true);
    // Opened from the keyboard: the keys go on in the course page's list.
    if (openedByKeys)
        if (QWidget *row = side->ListEntry())
            FocusRow(row);
    openedByKeys = false;
    QCoreApplication::processEvents();

    const QString image = CourseDesc::ReadInfo(info).img;
    course->Image(image, [this, image] {
        main->SetCourseImage(course->DataFolder(), image);
        BuildSurface();
    });
    course->Images(data);
}

void Win::CourseLoad(int code, int sub, const QString &detail)
{
    if (code != 0) {
        qCInfo(lcApp) << "course opening failed:" << code << sub << detail;
        main->ShowError(code, sub, detail);
        course->Close();
    }
    QApplication::restoreOverrideCursor();
    side->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::Image(const QString &name, std::function<void()> done) { course->Image(name, std::move(done)); }

void Win::Images(const QJsonArray &items) { course->Images(items); }

void Win::Leave()
{
    if (!course->IsOpen() || ExamActive())
        return;
    const bool byKeys = side->isAncestorOf(QApplication::focusWidget());
    Stop(true, false);
    course->Close();
    QCoreApplication::processEvents();
    main->ShowLogo();
    side->show();
    main->SetSideShown(true);
    side->Home();
    // Left from the keyboard: the keys go on in the course list.
    if (byKeys)
        if (QWidget *row = side->ListEntry())
            FocusRow(row);
}

void Win::ExamCheck(const QByteArray &id, std::function<void(int, int)> done)
{
    service->ExamCheck(course->Lid(), id, this, std::move(done));
}

void Win::Upload(int kind, const QByteArray &payload, bool queueOnly)
{
    if (kind < 0)
        reports->Add(kind, course->Lid(), course->Cid(), payload, queueOnly);
    else
        reports->Post(kind, payload);
}

void Win::ShowUpdate(int outcome)
{
    if (UpdateReply::Outcome(outcome) == UpdateReply::Outcome::Required) {
        main->ShowError(550, 0, QString());
        side->hide();
        main->SetSideShown(false);
    } else {
        main->ShowError(1, 0, QString());
    }
}

WContent *Win::Current() const { return current; }

WExam *Win::ExamToGo() const { return examToGo; }

bool Win::Playing() const { return playback && playback->Playing(); }

void Win::ConnectPlayback()
{
    PlaybackSession *p = playback;
    connect(p, &PlaybackSession::Picture, main, &WMain::Paint);
    connect(p, &PlaybackSession::Loading, main, &WMain::Loading);
    connect(p, &PlaybackSession::Position, main, &WMain::ShowPosition);
    connect(p, &PlaybackSession::Fetched, main, &WMain::ShowFetched);
    connect(p, &PlaybackSession::PlayingChanged, main, [this](bool playing) {
        main->Controls(true);
        main->ShowPlaying(playing);
    });
    connect(p, &PlaybackSession::Started, this, &Win::Started);
    connect(p, &PlaybackSession::Shaped, main, &WMain::SetShape);
    connect(p, &PlaybackSession::Failed, this, &Win::Error);
    for (auto edge : {&PlaybackSession::Began, &PlaybackSession::Ended})
        connect(p, edge, this, [this] {
            if (!side->isVisible())
                SideTog();
        });
    connect(p, &PlaybackSession::Held, reports, &ReportQueue::Hold);
    connect(p, &PlaybackSession::Viewed, this, [this](const QByteArray &payload, bool queueOnly) {
        Upload(-1, payload, queueOnly);
    });
    connect(p, &PlaybackSession::Progressed, side, &WSide::Progressed);
}

void Win::PlayerResized()
{
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    playback->SetTargetSize(QSize(qRound(main->width() * ratio), qRound(main->height() * ratio)));
}

bool Win::ItemRunning() const { return playback && playback->Running(); }

void Win::Start(WContent *item)
{
    if (!item || item == current || playback->Busy() || ExamActive())
        return;
    Stop(false, false);
    main->Loading(0, QString());
    if (item->Locked()) {
        examToGo = item->prerequisite;
        qCInfo(lcPlay).noquote() << "content refused: prerequisite exam" << examToGo->item.idText << "not passed";
        main->ShowError(5, 0, QString());
        return;
    }
    examToGo = item->prerequisite;
    current = item;
    item->Mark(true);
    switch (item->type) {
    case WContent::TEXT:
        main->ShowText(item->item.name, static_cast<WText *>(item)->text());
        textClock->Opened(course->Lid(), course->Cid(), item->id, item->duration, item->Done());
        break;
    case WContent::EXAM:
        examToGo = static_cast<WExam *>(item);
        main->ShowExam(examToGo);
        break;
    case WContent::MEDIA: {
        auto *m = static_cast<WMedia *>(item);
        media = m;
        BuildSurface();
        playback->Start({m->item, m->folder, course->Path(), course->Lid(), course->Cid(), resumeNext},
                        main->GpuSurface());
        break;
    }
    }
}

void Win::Continue(WContent *item)
{
    resumeNext = true;
    Start(item);
    resumeNext = false;
}

void Win::Stop(bool keepView, bool quitting)
{
    textClock->Closed();
    main->Controls(true);
    playback->Stop(quitting);
    if (!keepView)
        main->ShowCourseImage();
    if (current)
        current->Mark(false);
    current = nullptr;
    examToGo = nullptr;
}

void Win::Remove(WMedia *item)
{
    if (!item)
        return;
    // Only the item that plays is stopped: a text or an exam shown meanwhile stays.
    if (playback->Holds(item->id))
        Stop(false, false);
    // The download worker may be writing the file: it lets go before the file is unlinked.
    downloads->Hold(course->Lid(), course->Cid(), item->id);
    playback->Remove(item->item, item->folder);
}

void Win::Started(const QByteArray &mediaId, int width, int height, int duration)
{
    if (!media || media != current || media->id != mediaId)
        return;
    WMain::MediaShown shown;
    shown.title = media->item.name;
    shown.duration = duration;
    shown.chapters = media->chapters;
    shown.audio = media->audio;
    shown.image = media->image;
    shown.width = width;
    shown.height = height;
    main->ShowMedia(shown);
}

void Win::Error(int code, int detail, const QString &text)
{
    // Decoder failures belong to media; one arriving while an exam runs must not hide the
    // exam, which could then never be left.
    if (main->ExamRunning()) {
        qCWarning(lcPlay).noquote() << "error ignored during a running exam" << code << detail << text;
        return;
    }
    qCWarning(lcPlay).noquote() << "error shown" << code << detail << text;
    Stop(false, false);
    if (!side->isVisible())
        SideTog();
    main->ShowError(code, detail, text);
}

void Win::Jump(int seconds) { playback->Jump(seconds); }

void Win::Gain(int value) { playback->Gain(value); }

void Win::Rate(int value)
{
    playback->Rate(value);
    main->ShowRate(value);
    if (value >= 6 && !CONFS->pratea) {
        auto *dialog = new WDialog(this);
        dialog->Button(tr("Understand"), [] {
            CONFS->pratea = true;
            CONFS->Update(QStringLiteral("pratea"), 1);
        });
        dialog->Message(tr("Rate Computation."), true);
    }
}

bool Win::ExamActive()
{
    // The view's own exam is checked too: it is the only one that can run, also when an
    // error has cleared the exam in focus meanwhile.
    const bool running = (examToGo && examToGo->running) || main->ExamRunning();
    if (!running)
        return false;
    qCInfo(lcApp) << "exam active: leaving refused";
    auto *dialog = new WDialog(this);
    dialog->Button(tr("Close"));
    dialog->Message(tr("Exam Active."), true);
    return true;
}

void Win::Restart()
{
    if (Quit())
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
}

bool Win::Quit()
{
    if (ExamActive())
        return false;
    hide();
    QCoreApplication::processEvents();
    closeDown();
    QCoreApplication::quit();
    return true;
}

void Win::End(Ending how)
{
    if (built)
        main->EndExam();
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
    closed = true;
    if (built)
        Stop(true, true);
    CONFS->Update(QStringLiteral("prate"), CONFS->prate);
    CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
    qCInfo(lcApp) << "closed down";
}

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    auto *dialog = new WDialog(this);
    dialog->Button(QObject::tr("Reset APP"), &Configs::Reset);
    dialog->Message(QObject::tr("DB %1 Error.").arg(error.type()) + QStringLiteral("<br>") + error.text().toHtmlEscaped(),
                    true);
    return true;
}

void Win::BuildSurface()
{
    if (CONFS->vgpu && QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets)) {
        // The window was made for raster painting only (started with the painter surface, see
        // Startup::LoadSettings); the GPU surface needs a native window that takes OpenGL.
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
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

void Win::SideTog()
{
    side->setVisible(!side->isVisible());
    main->SetSideShown(side->isVisible());
}

void Win::Relayout()
{
    const int value = width() < 651 ? 1 : 0;
    if (value == narrow)
        return;
    narrow = value;
    main->SetNarrow(narrow == 1);
    if (main->initialised)
        main->SideIcons();
    grid->removeWidget(side);
    if (narrow) {
        side->setMinimumWidth(0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(side, 1, 0);
    } else {
        side->setFixedWidth(350);
        grid->addWidget(side, 0, 1);
    }
}

void Win::Minimize()
{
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

void Win::FullToggle()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

bool Win::event(QEvent *e)
{
    // Until the views are complete (the window shows itself early in its construction),
    // input and focus changes have nothing to act on.
    if (!built) {
        switch (e->type()) {
        case QEvent::Close:
            Finish();  // the close path needs the whole window
            break;
        case QEvent::Timer:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
            return QFrame::event(e);
        default:
            break;
        }
    }
    switch (e->type()) {
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        if (playback->Playing())
            main->Controls(false);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent *>(e)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            playback->ShortSeek(button == Qt::BackButton ? -10 : 10);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        main->Controls(true);
        switch (static_cast<QKeyEvent *>(e)->key()) {
        case Qt::Key_Escape:
            // From anywhere in the window the focus goes back to the player view.
            if (isFullScreen())
                showNormal();
            if (QApplication::focusWidget() != main)
                main->setFocus(Qt::ShortcutFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A push button outside a dialog leaves these keys to its window: pressed on a
            // focused button they press it, as Space does.
            if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
                button && isAncestorOf(button) && button->isEnabled()) {
                button->animateClick();
                return true;
            }
            FullToggle();
            return true;
        case Qt::Key_Left:
            playback->ShortSeek(-10);
            return true;
        case Qt::Key_Right:
            playback->ShortSeek(10);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            main->StepGain(static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up);
            return true;
        case Qt::Key_Space:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaTogglePlayPause:
            playback->PauseToggle();
            return true;
        case Qt::Key_BracketLeft:
        case Qt::Key_BracketRight:
            main->StepRate(static_cast<QKeyEvent *>(e)->key() == Qt::Key_BracketRight);
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::Resize:
        grip->move(width() - grip->width(), height() - grip->height());
        Relayout();
        return true;
    case QEvent::Close:
        e->ignore();
        Quit();
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (CONFS->ppause)
            main->Controls(true);
        playback->FocusChanged(e->type() == QEvent::WindowActivate);
        return true;
    case QEvent::WindowStateChange:
        main->ShowWindowState(windowState());
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

QVector<QWidget *> Win::FocusStops() const
{
    QVector<QWidget *> stops{main};
    QVector<QWidget *> sideHead, sidePage;
    // The focus chain holds the window's widgets in the order they were made.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w == main || !w->isVisible() || !w->isEnabled() || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (main->isAncestorOf(w)) {
            stops.append(w);
        } else if (side->isAncestorOf(w)) {
            bool inPage = false;
            for (QWidget *p = w->parentWidget(); p && p != side && !inPage; p = p->parentWidget())
                inPage = qobject_cast<QScrollArea *>(p) != nullptr;
            (inPage ? sidePage : sideHead).append(w);
        }
    }
    stops += sideHead;
    if (side->isVisible())
        if (QWidget *row = side->ListEntry())
            stops.append(row);
    stops += sidePage;
    return stops;
}

bool Win::focusNextPrevChild(bool next)
{
    if (!built)
        return QFrame::focusNextPrevChild(next);
    main->Controls(true);  // the bars show, so that their buttons are stops
    const QVector<QWidget *> stops = FocusStops();
    QWidget *now = QApplication::focusWidget();
    int at = stops.indexOf(now);
    if (at < 0 && RowAccess::IsRow(now))
        for (int i = 0; i < stops.size() && at < 0; ++i)
            if (RowAccess::IsRow(stops[i]))
                at = i;
    const int count = stops.size();
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *target = stops[to];
    if (RowAccess::IsRow(target))
        FocusRow(target);
    else
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool Win::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != main)
        return QFrame::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            if (!isFullScreen()) {
                press = m->globalPos();
                dragging = true;
            }
        } else {
            dragging = false;
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (dragging) {
            const QPoint now = static_cast<QMouseEvent *>(e)->globalPos();
            move(pos() + now - press);
            press = now;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        if (static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            FullToggle();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            main->Controls(true);
            playback->PauseToggle();
        }
        return true;
    case QEvent::Wheel:
        main->StepGain(static_cast<QWheelEvent *>(e)->angleDelta().y() >= 1);
        return true;
    case QEvent::HoverMove:
        main->Controls(true);
        return true;
    case QEvent::Resize:
        if (playback)
            PlayerResized();
        return false;
    default:
        return false;
    }
}

bool Win::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QFrame::nativeEvent(eventType, message, result);
}
