#pragma once

#include "library/coursedesc.h"
#include "library/progress.h"
#include "platform/screensaver.h"
#include "playmath.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QMetaType>
#include <QSize>

extern "C" {
#include <libavutil/frame.h>
}

Q_DECLARE_METATYPE(AVFrame *)

class Decoder;
class Downloader;
class Player;
class QThread;
class QTimer;

// The playback session: the one owner of what plays. It owns the decoder, the audio output
// thread, the media fetcher and their threads, the item being played, the watched stretches
// of that item and the display-sleep inhibition. Views call its operations and follow its
// signals; it never touches a widget.
//
// Runs are told apart by their ticket (see Decoder). The workers only signal; every
// message they send names its run, and the session drops each one whose run is not the
// current one, so nothing of a stopped item reaches the next.
//
// Interface thread only.
class PlaybackSession : public QObject
{
    Q_OBJECT

public:
    // What a start needs of a media item (copied; the session keeps no widget).
    struct Item
    {
        CourseDesc::Content content;
        QDir folder;            // the course folder holding the packed files
        QString coursePath;     // "/<hex lid>/<hex cid>/" on the content network
        QByteArray lid, cid;    // the course, under which the watched stretches are kept
        bool resume = false;    // resume also when the setting "pcont" is off ("Continue")
        int startAt = -1;       // seconds: start here instead of the resume point (a search
                                // hit in the captions); -1 the resume point
    };

    // How often the playing item's place is written while it plays, milliseconds: its resume
    // position, its watched stretches (progress) and its viewing report so far (Held), in one
    // transaction, so that a process that dies loses at most this much.
    static constexpr int CheckpointEvery = 10000;

    explicit PlaybackSession(QObject *parent = nullptr);
    ~PlaybackSession() override;

    // Stops what plays and queues a run of `item` from its resume position (setting
    // "pcont"). `gpuSurface`: the picture goes to a surface that takes YUV planes.
    void Start(const Item &item, bool gpuSurface);
    // A start is queued behind another: a further one would only pile up.
    bool Busy() const;
    // Ends the current item: stores its resume position and its watched stretches
    // (Progressed) and reports what was watched (Viewed, which ends the held report).
    // `quitting` also stops the decoder thread (the window is closing).
    void Stop(bool quitting);
    // Whether the item with this id is the one started and not stopped since.
    bool Holds(const QByteArray &mediaId) const;
    // Deletes both packed files of the item; stops it first when it is the one playing.
    void Remove(const CourseDesc::Content &content, const QDir &folder);
    // Whether the decoder has an item open and running.
    bool Running() const;
    bool Playing() const { return playing; }
    // The millisecond of the item the learner hears (the target of a jump not heard yet, so a
    // paused item that was moved tells where it stands); -1 before anything is heard.
    qint64 HeardMs() const;

    // Settings 0…100 and 0…30 (speed = value × 0.1 + 0.5); stored in the settings.
    void Gain(int value);
    void Rate(int value);
    // Seeks to `seconds` when that part of the file is there.
    void Jump(int seconds);
    // Seeks by `delta` seconds from the position heard last (the keys' short seeks).
    void ShortSeek(int delta);
    void PauseToggle();
    // The window gained or lost the focus (pauses on loss with the setting "ppause").
    void FocusChanged(bool active);
    // The picture's size on screen in device pixels (the scaler's target).
    void SetTargetSize(const QSize &size);
    // Stops and frees the workers; the session does nothing afterwards.
    void Shutdown();

    // The workers' reports, queued from their threads (see Decoder's signals), each naming
    // its run. Only those of the current run have an effect.
    int Ticket() const { return run; }
    void RunStarted(int ticket, int width, int height, int from);
    void RunPlaying(int ticket, int value, bool jumped);
    void RunFetched(int ticket, int seconds);
    void RunShaped(int ticket, int width, int height);
    void RunLoading(int ticket, double fraction, const QString &text);
    void RunPicture(int ticket, AVFrame *frame);
    void RunFailed(int ticket, int code, int detail, const QString &text);

signals:
    // Waiting for data: the fraction of the lead gathered and the fetcher's status text.
    void Loading(double fraction, const QString &status);
    // The item is open: picture size (0 × 0 without video) and duration in seconds.
    void Started(const QByteArray &mediaId, int width, int height, int duration);
    void Position(int seconds);
    // The picture is shown at width × height after all (its pixels are not square).
    void Shaped(int width, int height);
    // The file is playable up to `seconds`.
    void Fetched(int seconds);
    // A picture is due; the receiver owns the frame.
    void Picture(AVFrame *frame);
    void PlayingChanged(bool playing);
    // The run began, or it played to the end and paused.
    void Began();
    void Ended();
    // The run failed (codes of the error table).
    void Failed(int code, int detail, const QString &text);
    // The payload of a viewing report; `queueOnly` while quitting (it is sent at the next start).
    void Viewed(const QByteArray &payload, bool queueOnly);
    // The viewing report of the run under way as it stands, to be kept until the run stops
    // (course lid, cid); an empty payload drops the one kept. Emitted inside the checkpoint's
    // transaction: the receiver writes on the same connection, at once.
    void Held(const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);
    // The item's file is claimed, or let go (the download list must keep off it meanwhile).
    void FileClaimed(const QByteArray &mediaId);
    void FileReleased();
    // The watched stretches of media `mediaId` were stored (at stop and every CheckpointEvery
    // while it plays): its share in percent and whether it is done now. Not emitted when the
    // store failed.
    void Progressed(const QByteArray &mediaId, int percent, bool done);

private:
    bool current(int ticket) const { return ticket != 0 && ticket == run; }
    void setPlaying(bool value);
    void release();  // FileReleased once the decoder has let go of the file
    void checkpoint();     // the place of the item that plays, written while it plays
    void storeResume();    // the resume position, when a position was reported and may be stored
    void storeProgress();  // the tracker's stretches into the store, when they grew

    Decoder *decoder = nullptr;
    Player *player = nullptr;
    Downloader *fetcher = nullptr;
    QThread *decoderThread = nullptr;
    QThread *fetcherThread = nullptr;

    int run = 0;               // ticket of the current run; 0 when none
    QByteArray itemId;         // of the item started last (kept after it stops)
    bool audioOnly = false;    // that item has no picture
    int itemDuration = 0;      // seconds, as its description gives it
    bool paused = false;       // the listener's wish for the current item
    bool playing = false;      // what the controls show
    PlayMath::WatchRecord watched;
    PlayMath::ResumeGuard resumeGuard;  // keeps a stored point the run did not start from
    int resumeAsked = 0;        // the stored point the run was asked to start from (or Unknown)
    int fetchedUntil = 0;       // the run's last fetch report, seconds (repeated after Started)
    int jumpedTo = -1;          // the target of a jump not heard yet (a base for the next short seek)
    int resumeWritten = -1;     // the resume position the run wrote last; -1 none
    QVector<PlayMath::VView> heldViews;  // what the held report holds
    Progress::Tracker tracked;  // the item's watched seconds, for the learner's progress
    QByteArray itemLid, itemCid;
    QTimer *checkpointTimer;    // "checkpointTimer": checkpoint every CheckpointEvery while a run is on
    ScreenSaver awake;
};
