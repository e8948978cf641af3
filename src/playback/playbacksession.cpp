/*
 * Drives the worker threads that fetch, decode and play one item, and passes their reports on as
 * signals. Start ends the previous item through Stop, fills a job from the item and the settings,
 * and gets a ticket from the decoder. The reports come back with that ticket, and one from an
 * ended run is dropped. RunPlaying feeds the records that storeResume and storeProgress write at
 * every checkpoint and again at the stop. Seeks, gain, speed and target size reach the workers
 * through the decoder's members.
 */
#include "playbacksession.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/ident.h"
#include "decoder.h"
#include "downloader.h"
#include "library/metastore.h"
#include "library/progressstore.h"
#include "player.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

// The links between decoder, player and fetcher are set before the threads start. The two objects
// moved to threads have no parent, as moveToThread requires, so Shutdown deletes them by hand.
PlaybackSession::PlaybackSession(QObject *parent) : QObject(parent)
{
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

    // The signals are emitted on worker threads and this object lives on the interface thread, so
    // Qt queues the calls. A report can thus arrive after its run has ended, which is why the
    // slots check the ticket.
    connect(decoder, &Decoder::Paint, this, &PlaybackSession::RunPicture);
    connect(decoder, &Decoder::Loading, this, &PlaybackSession::RunLoading);
    connect(decoder, &Decoder::Error, this, &PlaybackSession::RunFailed);
    connect(decoder, &Decoder::Started, this, &PlaybackSession::RunStarted);
    connect(decoder, &Decoder::Downloading, this, &PlaybackSession::RunFetched);
    connect(decoder, &Decoder::Shaped, this, &PlaybackSession::RunShaped);
    connect(decoder, &Decoder::Playing, this, &PlaybackSession::RunPlaying);

    checkpointTimer = new QTimer(this);
    checkpointTimer->setObjectName(QStringLiteral("checkpointTimer"));
    checkpointTimer->setInterval(CheckpointEvery);
    checkpointTimer->setTimerType(Qt::PreciseTimer);  // "at least every" holds to the millisecond
    connect(checkpointTimer, &QTimer::timeout, this, &PlaybackSession::checkpoint);

    decoder->gain.Init(CONFS->pgain * 0.01);
    decoder->rate.Init(CONFS->prate * 0.1 + 0.5);
}

PlaybackSession::~PlaybackSession() { Shutdown(); }

// A second call, such as the destructor's after an explicit one, finds the decoder null and
// returns. Nothing is stored here: to keep the item's place, Stop has to come first.
void PlaybackSession::Shutdown()
{
    if (!decoder)
        return;
    run = 0;
    decoder->Cancel();
    player->Halt();
    decoderThread->quit();
    decoderThread->wait();
    fetcher->stop = true;
    fetcherThread->quit();
    fetcherThread->wait();
    // Deleting the player waits for its thread, which emits through the decoder, so the player
    // goes first.
    delete player;
    delete decoder;
    delete fetcher;
    player = nullptr;
    decoder = nullptr;
    fetcher = nullptr;
}

// Stop comes first because it still needs the previous item's ids and records, which are
// overwritten below. It leaves run at 0, so no report counts until the new ticket is set in the
// last line.
void PlaybackSession::Start(const Item &item, bool gpuSurface)
{
    if (!decoder)
        return;
    Stop(false);
    const CourseDesc::Content &c = item.content;
    MediaJob job;
    job.id = c.id;
    job.folder = item.folder.absolutePath();
    const CourseDesc::MediaFile file = c.File(CONFS->vlow);
    job.fileName = file.name;
    job.size = file.size;
    job.mask = file.mask;
    job.coursePath = item.coursePath;
    job.gpu = gpuSurface;
    job.vquality = CONFS->vquality;
    job.aamp = CONFS->aamp;
    job.pcache = qBound(1, CONFS->pcache, 100);
    job.adevice = CONFS->adevice;
    job.asample = CONFS->asample;
    job.amono = CONFS->amono != 0;
    job.arate = CONFS->arate;
    int resume = 0;
    job.exactStart = item.startAt >= 0;
    if (job.exactStart) {
        // A place the learner chose: the stored point is neither applied nor guarded.
        resume = item.startAt;
        resumeAsked = 0;
    } else if (CONFS->pcont || item.resume) {
        const std::optional<int> stored = MetaStore::Resume(c.id);
        resume = stored.value_or(0);
        // Without an answer from the store the run starts at 0, but the guard is given Unknown, so
        // the case stays distinct from a stored 0.
        resumeAsked = stored ? resume : PlayMath::ResumeGuard::Unknown;
    } else {
        resumeAsked = 0;
    }
    resumeGuard = {};
    fetchedUntil = 0;
    jumpedTo = -1;
    resumeWritten = -1;
    heldViews.clear();

    itemId = c.id;
    audioOnly = c.audio;
    itemDuration = qMax(0, c.duration);
    itemLid = item.lid;
    itemCid = item.cid;
    tracked.Clear();
    checkpointTimer->start();
    paused = false;
    player->Resume();
    emit FileClaimed(itemId);
    run = decoder->Start(job, resume);
}

bool PlaybackSession::Busy() const { return decoder && decoder->pendingStarts > 1; }

bool PlaybackSession::Holds(const QByteArray &mediaId) const { return run != 0 && mediaId == itemId; }

bool PlaybackSession::Running() const { return decoder && !decoder->gate.Stopped(); }

// The item's records are stored and reported only while run is set, so a second call does not
// repeat them. setPlaying and the part for quitting run in either case.
void PlaybackSession::Stop(bool quitting)
{
    if (!decoder)
        return;
    if (!decoder->gate.Stopped() && player->isRunning())
        player->Pause();
    setPlaying(false);
    if (run != 0) {
        run = 0;
        checkpointTimer->stop();
        storeResume();
        storeProgress();
        tracked.Clear();
        watched.Close();
        emit Position(0);
        // The final report replaces the held one. With no view to report, a report held since a
        // checkpoint is dropped by an empty payload.
        if (!watched.views.isEmpty()) {
            emit Viewed(PlayMath::ViewPayload(itemId, watched.views), quitting);
            watched.views.clear();
        } else if (!heldViews.isEmpty()) {
            emit Held(itemLid, itemCid, QByteArray());
        }
        heldViews.clear();
        decoder->Cancel();
        player->Halt();
        release();
    }
    if (quitting) {
        decoder->Cancel();
        player->Halt();
        decoderThread->quit();
        decoderThread->wait();
    }
}

// Asks again every 50 ms rather than block the interface thread. If a new item has started by
// then, run is set and the chain ends without FileReleased.
void PlaybackSession::release()
{
    // The download list may want the file the item had open: it waits until the decoder's
    // run, and with it the media fetcher, has let go of the file. An item started meanwhile
    // claims the file list afresh.
    if (decoder && decoder->running) {
        QTimer::singleShot(50, this, [this] {
            if (run == 0)
                release();
        });
        return;
    }
    emit FileReleased();
}

// When no transaction can be begun, each write stands on its own and there is nothing to commit.
// Held is emitted only when the views differ from those held last, so an unchanged report is not
// written again.
void PlaybackSession::checkpoint()
{
    if (run == 0)
        return;
    QSqlDatabase db = QSqlDatabase::database();
    const bool transaction = db.transaction();
    storeResume();
    storeProgress();
    const QVector<PlayMath::VView> views = watched.SoFar();
    if (views != heldViews && !itemLid.isEmpty()) {
        heldViews = views;
        emit Held(itemLid, itemCid, views.isEmpty() ? QByteArray() : PlayMath::ViewPayload(itemId, views));
    }
    if (transaction && !db.commit()) {
        qCWarning(lcPlay).noquote() << "checkpoint not stored:" << db.lastError().text();
        // The rollback also undoes writes already marked as stored, so the marks are taken back
        // below.
        db.rollback();
        // All of it is written again at the next one.
        resumeWritten = -1;
        tracked.dirty = true;
        heldViews.clear();
    }
}

// resumeWritten moves only on success: an unchanged second costs no further write, while a failed
// one is tried again at the next checkpoint.
void PlaybackSession::storeResume()
{
    // Only a position that was reported is stored: an item that never started keeps the
    // resume position it had, and so does one that started elsewhere than there and never
    // got past it.
    if (!watched.reported || !resumeGuard.MayStore() || watched.last == resumeWritten)
        return;
    if (MetaStore::SetResume(itemId, watched.last)) {
        resumeWritten = watched.last;
        qCInfo(lcPlay).noquote() << "resume stored" << Ident::ToHex(itemId) << watched.last;
    }
}

// Stretches are filed under the course, so an item without a lid leaves no progress. The decoder's
// duration is preferred; while it is 0 the description's is used.
void PlaybackSession::storeProgress()
{
    if (!tracked.dirty || itemId.isEmpty() || itemLid.isEmpty())
        return;
    const int duration = decoder && decoder->duration > 0 ? int(decoder->duration) : itemDuration;
    const Progress::Spans spans = tracked.Taken();
    const std::optional<ProgressStore::Entry> stored =
        ProgressStore::AddSpans(itemLid, itemCid, itemId, spans, duration, QDateTime::currentMSecsSinceEpoch());
    if (!stored) {
        tracked.dirty = true;  // the tracker keeps its stretches: the next write tries again
        qCWarning(lcPlay).noquote() << "progress not stored" << Ident::ToHex(itemId);
        return;
    }
    qCInfo(lcPlay).noquote() << "progress stored" << Ident::ToHex(itemId) << stored->percent
                             << Progress::Encode(stored->spans);
    emit Progressed(itemId, stored->percent, stored->done);
}

void PlaybackSession::Remove(const CourseDesc::Content &content, const QDir &folder)
{
    if (Holds(content.id))
        Stop(false);
    for (Ident::Variant variant : {Ident::Variant::Full, Ident::Variant::Low}) {
        const QString name = content.FileName(variant);
        if (!name.isEmpty() && (decoder ? decoder->RemoveFile(folder.filePath(name)) : QFile::remove(folder.filePath(name))))
            qCInfo(lcPlay).noquote() << "removed" << name;
    }
}

// The guard is told both the point asked for and where the run really began. A run asked for 600
// that begins at 0 leaves the stored 600 alone until playback has passed it.
void PlaybackSession::RunStarted(int ticket, int width, int height, int from)
{
    if (!current(ticket))
        return;
    // The file's own duration: the description's may be rounded or wrong, and seeking needs the real one.
    const int duration = decoder->duration > 0 ? int(decoder->duration) : itemDuration;
    resumeGuard.Begin(resumeAsked, from, duration);
    if (!resumeGuard.MayStore())
        qCInfo(lcPlay) << "resume point" << resumeAsked << "not applied: kept until played past";
    emit Started(itemId, width, height, duration);
    // A fetch report that came first is shown on the seek bar that Started has just reset.
    if (fetchedUntil > 0)
        emit Fetched(fetchedUntil);
}

// A value of 0 or more is the second now heard, -1 the beginning of the run, and any other
// negative value its end. At the end run stays set, so the item is still held and can be resumed.
void PlaybackSession::RunPlaying(int ticket, int value, bool jumped)
{
    if (!current(ticket))
        return;
    if (value >= 0) {
        if (jumped)
            jumpedTo = -1;
        resumeGuard.Report(value);
        watched.Report(value, jumped);
        tracked.Report(value, jumped);
        emit Position(value);
        return;
    }
    if (value == -1) {
        // A pause made while the item was loading holds.
        if (!paused)
            player->Resume();
        setPlaying(!paused && Running());
        emit Began();
    } else {
        paused = true;
        if (player->isRunning())
            player->Pause();
        setPlaying(false);
        emit Ended();
    }
}

void PlaybackSession::RunFetched(int ticket, int seconds)
{
    if (!current(ticket))
        return;
    fetchedUntil = seconds;
    emit Fetched(seconds);
}

void PlaybackSession::RunShaped(int ticket, int width, int height)
{
    if (current(ticket))
        emit Shaped(width, height);
}

void PlaybackSession::RunLoading(int ticket, double fraction, const QString &text)
{
    if (current(ticket))
        emit Loading(fraction, text);
}

// The frame changes hands with the signal. One from an ended run gets no receiver, so it is freed
// here or it would leak.
void PlaybackSession::RunPicture(int ticket, AVFrame *frame)
{
    if (current(ticket))
        emit Picture(frame);
    else
        av_frame_free(&frame);
}

void PlaybackSession::RunFailed(int ticket, int code, int detail, const QString &text)
{
    if (current(ticket))
        emit Failed(code, detail, text);
    else
        qCInfo(lcPlay).noquote() << "error of an ended run dropped" << code << detail << text;
}

// With jumpedTo at 90 the answer is 90000, whatever heardMs still says. The cast comes before the
// product, which would overflow an int beyond 2147483 seconds.
qint64 PlaybackSession::HeardMs() const
{
    if (!decoder || !Running())
        return -1;
    if (jumpedTo >= 0)
        return qint64(jumpedTo) * 1000;
    return decoder->heardMs;
}

// A jump is refused, not kept for later, while another seek is pending, before the file is open,
// or when the target is not playable yet. seekPending is raised after target and mode are in
// place. Flush then drops the queued frames and wakes a Push that waits for room.
void PlaybackSession::Jump(int seconds)
{
    if (!decoder || decoder->seekPending || !decoder->opened)
        return;
    decoder->seekTarget = seconds;
    qCInfo(lcPlay) << "jump to" << seconds << "playable until" << int(decoder->playableUntil);
    if (decoder->playableUntil >= seconds) {
        jumpedTo = seconds;
        decoder->seekMode = 0;
        decoder->seekPending = true;
        player->Flush();
    }
}

// Steps add up: with 100 heard last, +10 goes to 110, and another +10, taken once the first seek
// is no longer pending but still not heard, goes to 120 instead of 110 again.
void PlaybackSession::ShortSeek(int delta)
{
    if (!decoder || decoder->seekPending || !decoder->opened)
        return;
    // Steps taken before the last jump was heard (while paused, say) go on from its target.
    const int target = (jumpedTo >= 0 ? jumpedTo : int(decoder->lastSecond)) + delta;
    qCInfo(lcPlay) << "short seek to" << target << "playable until" << int(decoder->playableUntil);
    if (decoder->playableUntil >= target) {
        jumpedTo = target;
        decoder->seekTarget = target;
        decoder->seekMode = delta < 0 ? 1 : 16;
        decoder->seekPending = true;
        player->Flush();
    }
}

void PlaybackSession::PauseToggle()
{
    if (run == 0 || !decoder) {
        setPlaying(false);
        return;
    }
    const bool now = player->Toggle();
    paused = !now;
    setPlaying(now);
}

// The focus overrides an earlier pause or play. paused is set as well, so that focus lost during
// loading keeps RunPlaying from starting the sound.
void PlaybackSession::FocusChanged(bool active)
{
    if (!CONFS->ppause)
        return;
    if (run == 0 || !decoder) {
        setPlaying(false);
        return;
    }
    paused = !active;
    if (active)
        player->Resume();
    else
        player->Pause();
    setPlaying(active);
}

// The signal goes out even when the value is unchanged, so the controls are set right after a
// toggle without an item. The display is kept awake only for a playing item with a picture.
void PlaybackSession::setPlaying(bool value)
{
    playing = value;
    emit PlayingChanged(playing);
    if (playing && !itemId.isEmpty() && !audioOnly)
        awake.Inhibit(QStringLiteral("Palying Video"));
    else
        awake.Release();
}

void PlaybackSession::Gain(int value)
{
    CONFS->pgain = value;
    if (!decoder)
        return;
    decoder->gain.Set(value * 0.01);
}

// The constructor uses the same formula: 0 gives half speed, 5 gives 1.0 and 30 gives 3.5.
void PlaybackSession::Rate(int value)
{
    CONFS->prate = value;
    if (!decoder)
        return;
    decoder->rate.Set(value * 0.1 + 0.5);
}

// rescale is raised last, after both sides of the new size are written.
void PlaybackSession::SetTargetSize(const QSize &size)
{
    if (!decoder)
        return;
    decoder->targetWidth = size.width();
    decoder->targetHeight = size.height();
    decoder->rescale = true;
}
