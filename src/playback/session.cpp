// The playback session's operations of the main window: starting, stopping and steering
// what the main area shows, the decoder's report slots, the watched stretches and the
// resume position. Interface thread only.
#include "app/configs.h"
#include "app/globals.h"
#include "app/win.h"
#include "decoder.h"
#include "downloader.h"
#include "downloads/sdownloads.h"
#include "exams/mexam.h"
#include "library/mimage.h"
#include "library/mtext.h"
#include "library/wcontent.h"
#include "library/wside.h"
#include "mvideo.h"
#include "player.h"
#include "playback/wmain.h"
#include "widgets/bbutton.h"
#include "widgets/merror.h"
#include "widgets/wdialog.h"
#include "widgets/wload.h"

#include <QFile>
#include <QTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QThread>
#include <cstdlib>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

// Both pointer types travel as signal arguments between threads; a queued connection can only copy
// types known to the meta-object system, hence these and the registrations in PlaybackInit.
Q_DECLARE_METATYPE(AVFrame *)
Q_DECLARE_METATYPE(WMedia *)

namespace {

Win *playbackOwner = nullptr;  // the window whose playback threads run

} // namespace

// Builds the decoder, output thread and fetcher, links them to each other, then starts the two
// event-loop threads. The objects get no parent, since moveToThread refuses an object that has
// one, so PlaybackEnd has to delete them.
void Win::PlaybackInit()
{
    qRegisterMetaType<WMedia *>("WMedia*");
    qRegisterMetaType<AVFrame *>("AVFrame*");
    av_log_set_level(AV_LOG_QUIET);

    decoder = new Decoder;
    player = new Player(decoder);
    decoder->player = player;
    fetcher = new Downloader(decoder);
    decoder->fetcher = fetcher;
    fetcherThread = new QThread(this);
    fetcher->moveToThread(fetcherThread);
    fetcherThread->start(QThread::InheritPriority);
    decoderThread = new QThread(this);
    decoder->moveToThread(decoderThread);
    decoderThread->start(QThread::TimeCriticalPriority);

    // The default connection type queues a signal emitted on another thread, so these slots run on
    // the interface thread and may arrive after the item they speak of was stopped.
    connect(decoder, &Decoder::Paint, main, &WMain::Paint);
    connect(decoder, &Decoder::Loading, main, &WMain::Loading);
    connect(decoder, &Decoder::Error, this, &Win::Error);
    connect(decoder, &Decoder::Started, this, &Win::Started);
    connect(decoder, &Decoder::Downloading, this, &Win::Downloading);
    connect(decoder, &Decoder::Playing, this, &Win::Playing);

    // Gain is a percentage, 100 giving 1.0; rate counts tenths above 0.5, so 5 gives normal speed.
    decoder->gain = CONFS->pgain * 0.01;
    decoder->rate = CONFS->prate * 0.1 + 0.5;
    // Widget sizes are in logical pixels, the decoder's target in device pixels: 640 at a ratio of
    // 1.5 becomes 960. Without a screen the ratio is 1.
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    decoder->targetWidth = qRound(main->width() * ratio);
    decoder->targetHeight = qRound(main->height() * ratio);
    decoder->rescale = true;

    // Qt ends the process with exit() when the X server goes away. The playback threads stop
    // first: exit() unloads the audio plug-in that the output thread may be writing through.
    static bool exitHook = false;
    playbackOwner = this;
    // The hook is registered once per process. An atexit handler cannot capture anything, so it
    // finds the window through playbackOwner, which PlaybackEnd clears.
    if (!exitHook) {
        exitHook = true;
        std::atexit([] {
            if (playbackOwner)
                playbackOwner->PlaybackEnd();
        });
    }

    // Stop clears `current` but leaves `media`, which is why the failed item can be started again
    // from here.
    connect(main->error->retry, &QPushButton::clicked, this, [this] {
        if (media)
            Start(media);
    });
    connect(main->error->redownload, &QPushButton::clicked, this, [this] {
        if (!media)
            return;
        WMedia *item = media;
        // Remove also stops the item, which clears `current`; Start would otherwise return at once
        // for an item that is still current.
        Remove(item);
        Start(item);
    });
    connect(main->error->exam, &QPushButton::clicked, this, [this] {
        if (examToGo)
            Start(examToGo);
    });
}

// A second call, for instance from the exit handler, finds no decoder and returns. The order
// matters: each thread is told to stop and joined before the objects living on it are deleted.
void Win::PlaybackEnd()
{
    if (playbackOwner == this)
        playbackOwner = nullptr;
    if (!decoder)
        return;
    // Cancel marks the run as ended before Halt wakes a decoder waiting for queue room. quit()
    // takes effect only once the decoder is back in its event loop, so a decoder left waiting
    // would make wait() hang.
    decoder->Cancel();
    player->Halt();
    decoderThread->quit();
    decoderThread->wait();
    fetcher->stop = true;
    fetcherThread->quit();
    fetcherThread->wait();
    delete player;
    delete decoder;
    delete fetcher;
    // Null pointers are how the other methods here recognise that playback has ended.
    player = nullptr;
    decoder = nullptr;
    fetcher = nullptr;
}

void Win::PlayerResized()
{
    if (!decoder)
        return;
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    decoder->targetWidth = qRound(main->width() * ratio);
    decoder->targetHeight = qRound(main->height() * ratio);
    // Set after both sizes, so that the mark announces a complete pair.
    decoder->rescale = true;
}

// A paused item still counts as running: pausing changes the player's `playing`, not the decoder's
// stop mark.
bool Win::ItemRunning() const { return decoder && !decoder->stop; }

void Win::Start(WContent *item)
{
    // Refuses the item already open, a further start while more than one is pending, and any start
    // during an exam.
    if (!item || item == current || (decoder && decoder->pendingStarts > 1) || ExamActive())
        return;
    // Closes the previous item while `current` still names it, so its position and stretches are
    // stored under the right id. It also clears examToGo, which is therefore set only afterwards.
    Stop(false, false);
    main->Loading(0, QString());
    // A refused item never becomes `current`, so it can be asked for again; examToGo lets the
    // error view's exam button open the missing exam.
    if (item->prerequisite && !item->prerequisite->passed) {
        examToGo = item->prerequisite;
        qCInfo(lcPlay).noquote() << "content refused: prerequisite exam" << examToGo->item.idText << "not passed";
        main->HideAll();
        main->error->Show(5, 0, QString());
        return;
    }
    examToGo = item->prerequisite;
    current = item;
    item->Mark(true);
    switch (item->type) {
    case WContent::TEXT:
        main->HideAll();
        main->toggle->show();
        main->text->Show(item->item.name, static_cast<WText *>(item)->text());
        main->Controls(true);
        break;
    case WContent::EXAM:
        examToGo = static_cast<WExam *>(item);
        main->HideAll();
        main->toggle->show();
        static_cast<MExam *>(main->exam)->Show(examToGo);
        main->Controls(true);
        break;
    case WContent::MEDIA: {
        auto *m = static_cast<WMedia *>(item);
        // Pausing comes before the decoder's start, so that the download queue and the media
        // fetcher do not work on the same file.
        if (side->downloads)
            side->downloads->Pause(true, m->id);
        media = m;
        // The surface is built for the first media item and reused after that.
        if (!main->video)
            main->BuildSurface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
        // The run about to start depends on the surface kind and the course folder, so both are
        // set before decoder->Start.
        decoder->gpuSurface = main->video->gpu();
        fetcher->coursePath = coursePath;
        decoder->Start(m);
        break;
    }
    }
}

// Ends whatever is open: stores the resume second, sends the watched stretches, then stops the
// run. `keepView` leaves the main area as it is; `quitting` also joins the decoder thread. `media`
// is kept for a retry.
void Win::Stop(bool keepView, bool quitting)
{
    if (decoder) {
        main->Controls(true);
        if (!decoder->stop && player->isRunning())
            player->Pause();
        ShowPlaying(false);
    }
    if (!keepView) {
        main->HideAll();
        main->image->Show(main->courseImage);
    }
    if (current) {
        current->Mark(false);
        if (current->type == WContent::MEDIA) {
            // Only a position that was reported is stored: an item that never started keeps
            // the resume position it had.
            if (watched.reported) {
                QSqlQuery q;
                q.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
                q.addBindValue(current->id);
                q.addBindValue(watched.last);
                q.exec();
            }
            // Must follow the query, because Close sets `last` back to 0. It also adds the run
            // under way to `views`, so the upload below includes the final stretch.
            watched.Close();
            main->foot->Playing(0);
            if (!watched.views.isEmpty()) {
                Upload(-1, PlayMath::ViewPayload(current->id, watched.views), quitting);
                // Cleared so that the next item does not send these stretches under its own id.
                watched.views.clear();
            }
            decoder->Cancel();
            player->Halt();
            ResumeDownloads();
        }
    }
    // Repeats the stop because the branch above runs only for media, while quitting must join the
    // thread whatever is open.
    if (quitting && decoderThread) {
        decoder->Cancel();
        player->Halt();
        decoderThread->quit();
        decoderThread->wait();
    }
    // Cleared last, as the steps above still read the item's id and type.
    current = nullptr;
    examToGo = nullptr;
}

void Win::ResumeDownloads()
{
    if (!side->downloads)
        return;
    // The queue may fetch the file the item had open: wait until the decoder's run, and
    // with it the media fetcher, has let go of the file. A media item started meanwhile
    // manages the queue itself.
    if (decoder && decoder->running) {
        // Looks again every 50 ms until the run has ended. With nothing open the cast gives null
        // and the polling goes on; an open media item ends it without resuming the queue. Passing
        // `this` as context drops the timer with the window.
        QTimer::singleShot(50, this, [this] {
            if (!qobject_cast<WMedia *>(current))
                ResumeDownloads();
        });
        return;
    }
    side->downloads->Pause(false, QByteArray());
}

void Win::Remove(WMedia *item)
{
    if (!item)
        return;
    if (item == media)
        Stop(false, false);
    for (Ident::Variant variant : {Ident::Variant::Full, Ident::Variant::Low}) {
        const QString name = item->item.FileName(variant);
        // A variant that was never fetched makes remove() return false, which simply leaves it out
        // of the log.
        if (!name.isEmpty() && QFile::remove(item->folder.filePath(name)))
            qCInfo(lcPlay).noquote() << "removed" << name;
    }
}

void Win::Started(WMedia *item, int width, int height)
{
    // A queued report can arrive after its item was stopped or replaced. `media` outlives Stop, so
    // comparing with it alone would accept a report for a stopped item; `current` rules that out.
    if (!media || item != media.data() || item != current)
        return;
    main->started = true;
    if (width > 0 && height > 0) {
        main->videoWidth = width;
        main->videoHeight = height;
    }
    WFoot *foot = main->foot;
    // The file's own duration: the description's may be rounded or wrong, and seeking needs the real one.
    const int duration = decoder->duration > 0 ? int(decoder->duration) : qMax(0, item->duration);
    {
        // setMaximum and setValue emit change signals; blocking them keeps this reset from passing
        // for a move by the user.
        const QSignalBlocker block(foot->seek);
        foot->seek->setMaximum(duration);
        foot->seek->setValue(0);
        foot->seek->fetched = 0;
        foot->chapters.clear();
        for (const CourseDesc::Chapter &c : item->chapters)
            foot->chapters.append({c.name, c.time});
        foot->chapterShown = -1;
    }
    // U+200E is the left-to-right mark, which keeps the title's layout left to right even when the
    // name begins with right-to-left script.
    foot->title->setText(QChar(0x200E) + foot->title->fontMetrics().elidedText(item->item.name, Qt::ElideRight, 300));
    foot->title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    foot->chapter->hide();
    foot->time->duration = duration;
    // The longest time to show picks the format: 59 s gives ss, 60 gives m:ss, 600 gives mm:ss and
    // 3600 gives h:mm:ss.
    foot->time->format = duration <= 59 ? QStringLiteral("ss")
                         : duration <= 599 ? QStringLiteral("m:ss")
                         : duration <= 3599 ? QStringLiteral("mm:ss")
                                            : QStringLiteral("h:mm:ss");
    foot->time->Playing(0);
    main->load->Hide();
    main->image->hide();
    // Items without a picture show their own image, or the course's when they have none.
    if (item->audio || width <= 0) {
        main->image->Show(item->image.isEmpty() ? main->courseImage : item->image);
    } else {
        main->video->Show(width, height);
    }
    main->Controls(true);
    main->Relayout();
}

// One signal carries two kinds of report: 0 and above is a position in seconds, -1 asks to play
// on, and other negative values ask to pause.
void Win::Playing(int value, bool jumped)
{
    if (value >= 0) {
        watched.Report(value, jumped);
        main->foot->Playing(value);
        return;
    }
    if (decoder) {
        main->Controls(true);
        bool now = false;
        if (!decoder->stop) {
            // Resume is called even if the output thread has not started yet, as the wish to play
            // outlasts runs and applies once sound begins.
            if (value == -1) {
                player->Resume();
                now = true;
            } else if (player->isRunning()) {
                player->Pause();
            }
        }
        ShowPlaying(now);
    }
    if (!side->isVisible())
        SideTog();
}

void Win::Downloading(int seconds)
{
    WSlider *seek = main->foot->seek;
    // 90 fetched seconds of 360 give 0.25. The cap covers a fetch reported past the end, and a
    // maximum of 0 would divide by zero.
    seek->fetched = seek->maximum() > 0 ? qMin(1.0, double(seconds) / seek->maximum()) : 0.0;
    seek->update();
}

void Win::Error(int code, int detail, const QString &text)
{
    // Decoder failures belong to media; one arriving late while an exam runs must not hide
    // the exam, which could then never be left.
    auto *view = qobject_cast<MExam *>(main->exam);
    if (view && view->exam && view->exam->running) {
        qCWarning(lcPlay).noquote() << "error ignored during a running exam" << code << detail << text;
        return;
    }
    qCWarning(lcPlay).noquote() << "error shown" << code << detail << text;
    // Saves the position reached before the failure. It also puts up the course image, which is
    // why HideAll follows before the error is shown.
    Stop(false, false);
    if (!side->isVisible())
        SideTog();
    main->HideAll();
    main->error->Show(code, detail, text);
}

void Win::Jump(int seconds)
{
    // One seek at a time: a request made while another is pending, or before the file is open, is
    // dropped rather than queued.
    if (!decoder || decoder->seekPending || !decoder->opened)
        return;
    decoder->seekTarget = seconds;
    qCInfo(lcPlay) << "jump to" << seconds << "playable until" << int(decoder->playableUntil);
    if (decoder->playableUntil >= seconds) {
        decoder->seekMode = 0;
        // Raised after target and mode, so the decoder finds both in place when it sees the mark.
        // The flush then throws away frames from the old position, which would otherwise still be
        // played.
        decoder->seekPending = true;
        player->Flush();
    }
}

void Win::ShortSeek(int delta)
{
    if (!decoder || decoder->seekPending || !decoder->opened)
        return;
    // Counts from the second last heard, not the one last decoded, so frames waiting in the queue
    // do not shift the step: 120 with -10 gives 110.
    const int target = decoder->lastSecond + delta;
    qCInfo(lcPlay) << "short seek to" << target << "playable until" << int(decoder->playableUntil);
    if (decoder->playableUntil >= target) {
        decoder->seekTarget = target;
        decoder->seekMode = delta < 0 ? 1 : 16;
        decoder->seekPending = true;
        player->Flush();
    }
}

void Win::PauseToggle()
{
    main->Controls(true);
    // Without a run the player's state is left untouched and the controls show paused.
    ShowPlaying(ItemRunning() ? player->Toggle() : false);
}

void Win::ShowPlaying(bool value)
{
    playing = value;
    main->foot->SetPlaying(playing);
    // Sleep is held off only while pictures play; sound alone, or any pause, releases it.
    if (playing && media && !media->audio)
        awake.Inhibit(QStringLiteral("Palying Video"));
    else
        awake.Release();
}

void Win::FocusChanged(bool active)
{
    if (!CONFS->ppause)
        return;
    main->Controls(true);
    if (active) {
        // Playback resumes only if a run is alive; otherwise returning to the window just shows
        // the paused state.
        const bool running = ItemRunning();
        if (running)
            player->Resume();
        ShowPlaying(running);
    } else {
        if (ItemRunning() && player->isRunning())
            player->Pause();
        ShowPlaying(false);
    }
}

void Win::Gain(int value)
{
    // Stored even without a decoder, since PlaybackInit reads the setting when it creates one.
    CONFS->pgain = value;
    if (decoder) {
        decoder->gain = value * 0.01;
        decoder->volumeChanged = true;
    }
}

void Win::Rate(int value)
{
    CONFS->prate = value;
    // 0 gives 0.5, 5 gives 1.0 and 15 gives 2.0.
    const double rate = value * 0.1 + 0.5;
    if (decoder) {
        decoder->rate = rate;
        decoder->tempoChanged = true;
    }
    main->foot->rate->label->setText(QString::asprintf("%01.1fx", rate));
    // 6 is the first step above normal speed (1.1). The notice returns at each such change until
    // its button is pressed, which stores that it was understood.
    if (value >= 6 && !CONFS->pratea) {
        auto *dialog = new WDialog(this);
        dialog->Button(tr("Understand"), [] {
            CONFS->pratea = true;
            CONFS->Update(QStringLiteral("pratea"), 1);
        });
        dialog->Message(tr("Rate Computation."), true);
    }
}
