/*
 * Steers the main area: requests from the side bar, the view and the playback session meet here
 * and act on one current content. Start() ends the old content, checks the lock and hands the item
 * to the text view, the exam view or the playback session; a media item appears only when the
 * session answers through started(). Errors and notices go through cover(), which shows them or
 * holds them until examEnded(). Captions and the transcript are refreshed by captionsChanged()
 * when tracks change and by captionTick() as time moves on.
 */
#include "stage.h"

#include "captiontracks.h"
#include "core/configs.h"
#include "core/globals.h"
#include "core/log.h"
#include "library/coursesession.h"
#include "library/scourse.h"
#include "library/textclock.h"
#include "library/wcontent.h"
#include "library/wexam.h"
#include "library/wmedia.h"
#include "library/wside.h"
#include "library/wtext.h"
#include "playback/playbacksession.h"
#include "stranscript.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"
#include "wmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The dialogs keep the texts (and the translations) they had in the window.
QString winText(const char *text) { return QCoreApplication::translate("Win", text); }

} // namespace

Stage::Stage(WMain *mainView, PlaybackSession *session, CourseSession *openCourse, QObject *parent)
    : QObject(parent), view(mainView), playback(session), course(openCourse), textClock(new TextClock(this)),
      captions(new CaptionTracks([openCourse](const QString &file, std::function<void()> done) {
          // Caption files come through the same session call as the course's images.
          openCourse->Image(file, std::move(done));
      }, this)),
      captionClock(new QTimer(this))
{
    captionClock->setInterval(CaptionTickMs);
    connect(captionClock, &QTimer::timeout, this, &Stage::captionTick);
    connect(captions, &CaptionTracks::Changed, this, &Stage::captionsChanged);
    // A track read for the item (just fetched, or changed since the course opened) goes into
    // the course's search index at once, when the index does not hold it as it is.
    connect(captions, &CaptionTracks::TrackRead, this,
            [this](const QString &file, const CueIndex::Stamp &stamp, const Captions::Track &track) {
                const QByteArray lid = course->Lid(), cid = course->Cid();
                if (!CueIndex::Stale(lid, cid, course->DataFolder(), {file}).isEmpty())
                    CueIndex::Write(lid, cid, {{file, stamp, track}});
            });
    connect(view, &WMain::CaptionChosen, this, [this](int entry) {
        // The transcript's entry shares the menu with the tracks but is no track, so it must not
        // reach Select().
        if (entry == WMain::TranscriptEntry)
            ToggleTranscript();
        else
            captions->Select(entry);
    });
    connect(textClock, &TextClock::Done, this, &Stage::TextDone);
    connect(view, &WMain::ExamEnded, this, &Stage::examEnded);

    connect(view, &WMain::PlayClicked, this, [this] {
        view->Controls(true);
        playback->PauseToggle();
    });
    connect(view, &WMain::SeekAsked, this, &Stage::Jump);
    // The view gets the stored setting, read after the change was passed on, not the value asked
    // for. The speed below works the same way.
    connect(view, &WMain::GainAsked, this, [this](int value) {
        Gain(value);
        view->SetGain(CONFS->pgain);
    });
    connect(view, &WMain::RateAsked, this, [this](int value) {
        Rate(value);
        view->SetRate(CONFS->prate);
    });
    // `media` outlives Stop(), while `current` does not; that is why Start() accepts the failed
    // item again instead of refusing it as the one already shown.
    connect(view, &WMain::RetryClicked, this, [this] {
        if (media)
            Start(media);
    });
    connect(view, &WMain::RedownloadClicked, this, [this] {
        if (!media)
            return;
        // Remove() stops the item if playback holds it, which clears `current`, so the Start()
        // after it is not refused.
        WMedia *item = media;
        Remove(item);
        Start(item);
    });
    connect(view, &WMain::ExamClicked, this, [this] {
        if (examToGo)
            Start(examToGo);
    });
    view->SetGain(CONFS->pgain);
    view->SetRate(CONFS->prate);

    connect(playback, &PlaybackSession::Picture, view, &WMain::Paint);
    connect(playback, &PlaybackSession::Loading, view, &WMain::Loading);
    connect(playback, &PlaybackSession::Position, view, &WMain::ShowPosition);
    connect(playback, &PlaybackSession::Position, this, &Stage::captionTick);
    connect(playback, &PlaybackSession::Fetched, view, &WMain::ShowFetched);
    connect(playback, &PlaybackSession::PlayingChanged, view, [this](bool playing) {
        view->Controls(true);
        view->ShowPlaying(playing);
    });
    connect(playback, &PlaybackSession::Started, this, &Stage::started);
    connect(playback, &PlaybackSession::Shaped, view, &WMain::SetShape);
    connect(playback, &PlaybackSession::Failed, this, &Stage::failed);
    for (auto edge : {&PlaybackSession::Began, &PlaybackSession::Ended})
        connect(playback, edge, this, [this] { emit SideWanted(true); });
    // The filter reports only later resizes, so the present size is passed on once by hand.
    view->installEventFilter(this);
    viewResized();
}

void Stage::viewResized()
{
    // The target is in device pixels: a view of 1280x720 at a ratio of 1.5 asks for 1920x1080.
    // Without a screen the ratio is 1.
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    playback->SetTargetSize(QSize(qRound(view->width() * ratio), qRound(view->height() * ratio)));
}

bool Stage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view && event->type() == QEvent::Resize)
        viewResized();
    // False lets the view handle its own resize as usual.
    return false;
}

WContent *Stage::Current() const { return current; }

WExam *Stage::ExamToGo() const { return examToGo; }

bool Stage::ExamRunning() const { return (examToGo && examToGo->running) || view->ExamRunning(); }

bool Stage::ExamActive()
{
    // The view's own exam is checked too: it is the only one that can run, also when an
    // error has cleared the exam in focus meanwhile.
    if (!ExamRunning())
        return false;
    qCInfo(lcApp) << "exam active: leaving refused";
    auto *dialog = new WDialog(view->window());
    dialog->Button(winText("Close"));
    dialog->Message(winText("Exam Active."), true);
    return true;
}

void Stage::Start(WContent *item)
{
    // ExamActive() stands last because it opens a dialog: a null item, the item already shown or a
    // busy session is ignored silently.
    if (!item || item == current || playback->Busy() || ExamActive())
        return;
    // Stop() clears `current` and `examToGo`, so it has to run before either is set for the new
    // item.
    Stop(View::CourseImage, false);
    view->Loading(0, QString());
    if (item->Locked()) {
        // A locked item must have a prerequisite, which the log line reads. `current` stays null
        // here, and `examToGo` is what the view's exam button will start.
        examToGo = item->prerequisite;
        qCInfo(lcPlay).noquote() << "content refused: prerequisite exam" << examToGo->item.idText << "not passed";
        cover({StageCover::Kind::Error, 5, 0, QString()});
        return;
    }
    examToGo = item->prerequisite;
    current = item;
    item->Mark(true);
    switch (item->type) {
    case WContent::TEXT:
        view->ShowText(item->item.name, static_cast<WText *>(item)->text());
        textClock->Opened(course->Lid(), course->Cid(), item->id, item->duration, item->Done());
        break;
    case WContent::EXAM:
        // For an exam the field points to the exam itself, so ExamRunning() sees its running flag.
        examToGo = static_cast<WExam *>(item);
        view->ShowExam(examToGo);
        break;
    case WContent::MEDIA: {
        auto *m = static_cast<WMedia *>(item);
        // Set before playback starts, as started() ignores an answer that does not match `media`.
        media = m;
        captions->ItemStarted(m->item.captions, course->DataFolder());
        // The receiver may replace the video surface, so GpuSurface() is read only after this
        // signal.
        emit SurfaceWanted();
        playback->Start({m->item, m->folder, course->Path(), course->Lid(), course->Cid(), resumeNext, startNext},
                        view->GpuSurface());
        break;
    }
    }
}

void Stage::Continue(WContent *item)
{
    // The flag holds only for the call below and is reset even when Start() refuses the item, so a
    // later plain start does not resume by mistake.
    resumeNext = true;
    Start(item);
    resumeNext = false;
}

void Stage::StartAt(WContent *item, int second)
{
    // Start() would refuse the current item, so a place in it is reached by seeking.
    if (item && item == current && item->type == WContent::MEDIA) {
        playback->Jump(second);
        return;
    }
    // With `second` 75 the session is given 75 as its starting place; back at -1, the next start
    // has none.
    startNext = second;
    Start(item);
    startNext = -1;
}

void Stage::Stop(View shown, bool quitting)
{
    textClock->Closed();
    view->Controls(true);
    playback->Stop(quitting);
    captions->ItemStopped();
    // Asked while `examToGo` is still set: once it is cleared below, only the view's own exam
    // would count.
    if (shown == View::CourseImage && !ExamRunning())
        view->ShowCourseImage();
    if (current)
        current->Mark(false);
    // `media` is left set for Retry and Redownload, so code that needs the item now shown also
    // compares it with `current`.
    current = nullptr;
    examToGo = nullptr;
}

void Stage::Remove(WMedia *item)
{
    if (!item)
        return;
    // Only the item that plays is stopped: a text or an exam shown meanwhile stays.
    if (playback->Holds(item->id))
        Stop(View::CourseImage, false);
    emit FilesRemoving(course->Lid(), course->Cid(), item->id);
    playback->Remove(item->item, item->folder);
}

void Stage::started(const QByteArray &mediaId, int width, int height, int duration)
{
    // An answer may come late, after the item was stopped or another one started; it must not
    // bring the old title and chapters to the view.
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
    view->ShowMedia(shown);
}

void Stage::failed(int code, int detail, const QString &text)
{
    // Nothing is stopped here, since Stop() would clear `examToGo` in the middle of the exam. The
    // error is only stored, and examEnded() shows it.
    if (ExamRunning()) {
        qCWarning(lcPlay).noquote() << "error waits for the running exam" << code << detail << text;
        covers.Offer({StageCover::Kind::Error, code, detail, text}, true);
        return;
    }
    qCWarning(lcPlay).noquote() << "error shown" << code << detail << text;
    // Stop() comes first: it puts up the course image and clears `current`, and the error is shown
    // after that.
    Stop(View::CourseImage, false);
    emit SideWanted(true);
    cover({StageCover::Kind::Error, code, detail, text});
}

// Unlike failed(), this leaves the content and the side bar as they are.
void Stage::ShowError(int code, int detail, const QString &text) { cover({StageCover::Kind::Error, code, detail, text}); }

void Stage::ShowUpdate(UpdateReply::Outcome outcome)
{
    // Required is offered as Blocking, for which cover() also sends the side bar away; Available
    // is a mere notice, and other outcomes show nothing.
    if (outcome == UpdateReply::Outcome::Required)
        cover({StageCover::Kind::Blocking, 550, 0, QString()});
    else if (outcome == UpdateReply::Outcome::Available)
        cover({StageCover::Kind::Notice, 1, 0, QString()});
}

void Stage::ShowLogo()
{
    // Judge() only answers and stores nothing: a logo refused during an exam is not shown later.
    if (StageCover::Judge(StageCover::Kind::View, ExamRunning()) == StageCover::Verdict::Show)
        view->ShowLogo();
}

void Stage::SetCourseImage(const QDir &folder, const QString &image)
{
    // The view receives the image in both cases; the flag only tells whether it may appear now.
    const bool shown = StageCover::Judge(StageCover::Kind::Picture, ExamRunning()) == StageCover::Verdict::Show;
    view->SetCourseImage(folder, image, shown);
}

void Stage::Opening() { view->Loading(0, QString()); }

void Stage::CourseOpened(const QJsonObject &info, const QJsonArray &data)
{
    view->SetExamFolder(course->DataFolder());
    const QString image = CourseDesc::ReadInfo(info).img;
    // The callback may run after this function has returned, so the name is captured by copy.
    course->Image(image, [this, image] {
        SetCourseImage(course->DataFolder(), image);
        emit SurfaceWanted();
    });
    course->Images(data);
}

void Stage::EndExam() { view->EndExam(); }

bool Stage::cover(const StageCover::Cover &what)
{
    // False is returned both for a cover that waits and for one that is not to be shown at all;
    // only the waiting one is logged.
    const StageCover::Verdict verdict = covers.Offer(what, ExamRunning());
    if (verdict == StageCover::Verdict::Wait) {
        qCInfo(lcApp) << "overlay waits for the running exam:" << what.code << what.detail;
        return false;
    }
    if (verdict != StageCover::Verdict::Show)
        return false;
    qCInfo(lcApp).noquote() << "overlay shown" << what.code << what.detail << what.text;
    view->ShowError(what.code, what.detail, what.text);
    if (what.kind == StageCover::Kind::Blocking)
        emit SideWanted(false);
    return true;
}

void Stage::examEnded()
{
    // The exam in focus may still be marked as running when the view reports its end; the stored
    // cover then stays where it is.
    if (ExamRunning())
        return;
    if (const std::optional<StageCover::Cover> waited = covers.Release()) {
        // failed() skipped this request when it stored the error, so it is made up for here.
        if (waited->kind == StageCover::Kind::Error)
            emit SideWanted(true);
        cover(*waited);
    }
}

void Stage::Follow(WSide *side)
{
    // Call this once for each side bar: a second call would double the connections, and each
    // request would arrive twice.
    connect(side, &WSide::LogoWanted, this, &Stage::ShowLogo);
    connect(side, &WSide::ContentOpened, this, &Stage::Start);
    connect(side, &WSide::ContinueAsked, this, &Stage::Continue);
    connect(side, &WSide::CueOpened, this, &Stage::StartAt);
    connect(side, &WSide::RemoveAsked, this, &Stage::Remove);
    // A text has no playing position, so its completion is reported through the slot for media
    // progress, as 100 and true.
    connect(this, &Stage::TextDone, side, [side](const QByteArray &id) { side->Progressed(id, 100, true); });
    connect(playback, &PlaybackSession::Progressed, side, &WSide::Progressed);
}

void Stage::Idle()
{
    if (playback->Playing())
        view->Controls(false);
}

void Stage::WindowActive(bool active)
{
    // The bars are brought back only with the setting on, but the session hears of each focus
    // change.
    if (CONFS->ppause)
        view->Controls(true);
    playback->FocusChanged(active);
}

void Stage::Jump(int seconds) { playback->Jump(seconds); }

void Stage::Gain(int value) { playback->Gain(value); }

void Stage::Rate(int value)
{
    playback->Rate(value);
    view->ShowRate(value);
    // A speed of 6 brings the notice, 5 does not. Only the button sets the flag, so the notice
    // returns at the next such change until it is pressed.
    if (value >= 6 && !CONFS->pratea) {
        auto *dialog = new WDialog(view->window());
        dialog->Button(winText("Understand"), [] {
            CONFS->pratea = true;
            CONFS->Update(QStringLiteral("pratea"), 1);
        });
        dialog->Message(winText("Rate Computation."), true);
    }
}

void Stage::CycleCaptions()
{
    // `media` alone is not enough, as it stays set after the item has stopped.
    if (media && media == current)
        captions->Cycle();
}

void Stage::AttachTranscript(STranscript *page, WSide *sideBar)
{
    transcript = page;
    side = sideBar;
    // The tick by hand moves the caption and the mark at once instead of at the next timer or
    // position signal.
    connect(page, &STranscript::SeekAsked, this, [this](int seconds) {
        playback->Jump(seconds);
        captionTick();
    });
    connect(page->back, &QPushButton::clicked, this, &Stage::ToggleTranscript);
}

void Stage::ToggleTranscript()
{
    if (!transcript || !side)
        return;
    // The page is switched before captionsChanged(), which can then stop the clock if nothing else
    // follows the time.
    if (transcript->isVisible()) {
        if (side->CoursePage())
            side->ShowPage(side->CoursePage());
        captionsChanged();
        return;
    }
    if (!(media && media == current))
        return;
    // The side bar and the page must be visible first: captionsChanged() fills the rows only of a
    // visible transcript.
    emit SideWanted(true);
    side->ShowPage(transcript);
    qCInfo(lcApp) << "transcript shown";
    // Back to a pair that stands for no rows, so they are filled again even when item and track
    // are the same as last time.
    transcriptShows = {-1, -2};
    captionsChanged();
    transcript->Rows()->setFocus(Qt::ShortcutFocusReason);
}

void Stage::captionsChanged()
{
    const bool playing = media && media == current;
    QStringList names;
    for (const Captions::Listed &track : captions->Listed())
        names.append(track.name);
    // With no media item playing, the menu gets an empty list, whatever tracks are still held.
    view->SetCaptionTracks(playing ? names : QStringList(), captions->Shown());
    if (transcript && transcript->isVisible()) {
        const int track = captions->TranscriptTrack();
        // Until the track is ready the old rows stay and `transcriptShows` is not touched, so a
        // later Changed signal still fills them.
        if (track >= 0 && !captions->Ready(track))
            captions->Load(track);
        // The run is part of the pair because track 0 of the next item is another text: {4, 0} and
        // {5, 0} differ. An equal pair leaves the rows alone.
        const QPair<int, int> shows{captions->Run(), track};
        if (shows != transcriptShows && (track < 0 || captions->Ready(track))) {
            transcriptShows = shows;
            Captions::Track rows = track >= 0 ? captions->Cues(track) : Captions::Track{};
            // Without a track the page gets empty rows and this message in place of cues.
            if (track < 0)
                rows.error = tr("No Transcript.");
            transcript->SetTrack(rows);
        }
    }
    // The clock runs only while a caption or the transcript needs the time. It is not started
    // again when active, since that would restart its interval and delay the tick.
    const bool follow = playing && (captions->Shown() >= 0 || (transcript && transcript->isVisible()));
    if (follow && !captionClock->isActive())
        captionClock->start();
    else if (!follow)
        captionClock->stop();
    // Also needed when the clock has just stopped, so that the view's caption is brought up to
    // date once more.
    captionTick();
}

void Stage::captionTick()
{
    // One reading of the time serves both, so the caption and the transcript's mark agree.
    const qint64 ms = playback->HeardMs();
    view->ShowCaption(captions->TextAt(ms));
    if (transcript && transcript->isVisible())
        transcript->SetTime(ms);
}
