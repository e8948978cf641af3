#pragma once

#include "playmath.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <deque>

struct AVFrame;
class Decoder;

// The audio output thread: plays an item's sound and paces its pictures. The decoder pushes
// every filtered frame, audio and video, into one queue in decoding order; this thread writes
// audio frames to the device (blocking while its buffer is full) and hands each video frame,
// when it reaches the head, to the screen through the decoder's Paint signal. The device's
// consumption is the only clock.
//
// Restarted by the decoder for every item (Restart). The queue and the waits are under
// `lock`; running, playing and showNext are atomic and every writer that wakes a wait
// changes them under `lock` (Resume, Pause, ShowNext, Halt), so no wake-up is lost.
// `playing` is the listener's wish and outlives runs: a pause made while an item was still
// loading holds once its sound starts. The playback session sets it for every new item.
class Player : public QThread
{
    Q_OBJECT

public:
    static constexpr int QueueLimit = PlayMath::QueueLimit;

    explicit Player(Decoder *decoder);
    ~Player() override;

    // The output device and format for an item (decoder thread, while building the audio
    // graph). Settings: adevice, amono, arate, asample. A null device gives an invalid format.
    struct Output
    {
        QAudioDeviceInfo device;
        QAudioFormat format;
        PlayMath::SampleFormat sample;
    };
    static Output Choose(const QString &adevice, bool mono, int rate, const QString &asample, int channels);

    // Decoder thread: waits for the previous run to end, then starts one for this output;
    // its pictures and failures are reported with the decoder run's `ticket`.
    void Restart(const Output &output, int ticket);
    // Takes ownership of the frame; frees it when the thread does not run. Waits while the
    // queue is full for this frame (PlayMath::QueueFull), re-checked at every wake-up: a sound
    // frame taken does not let a picture past the picture limit.
    // `ms`: the millisecond of the file a sound frame comes from (-1 for none, and for
    // pictures), `jumped`: the first after a seek. The thread reports it (Decoder::Playing and
    // lastSecond in whole seconds, heardMs) as it writes that frame to the device: positions
    // are what was heard.
    void Push(AVFrame *frame, qint64 ms = -1, bool jumped = false);
    // Decoder thread: waits like Push until the queue has room for a picture (or the thread
    // stops), so that a picture is scaled only when it can be queued at once instead of
    // waiting outside the queue as one more screen-sized buffer.
    void AwaitPictureRoom();
    // The output thread's take: the frame at the head of the queue (the caller owns it), null
    // when the queue is empty; wakes the waits for room.
    AVFrame *Take(qint64 *ms = nullptr, bool *jumped = nullptr);
    // Any thread: frees every queued frame.
    void Flush();
    int Queued();

    // Any thread.
    void Resume();               // playing on
    void Pause();                // playing off
    bool Toggle();               // returns the new playing state
    void ShowNext();             // after a video seek: show one picture, skip sound meanwhile
    void Halt();                 // running off, all waits woken, queue flushed

    std::atomic<bool> running{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> showNext{false};
    Decoder *decoder;

protected:
    void run() override;

private:
    void fail(int code);
    AVFrame *takeLocked(qint64 *ms, bool *jumped);  // Take, with `lock` held

    QMutex lock;
    QWaitCondition notEmpty, notFull, resume;
    struct Entry
    {
        AVFrame *frame;
        qint64 ms;     // the source millisecond of a sound frame; -1 none
        bool jumped;
    };
    std::deque<Entry> queue;
    // Output thread: the position reported last in this run, and a jump whose first frame
    // was skipped (it goes with the next report).
    int heard = -1;
    bool jumpPending = false;
    int pictures = 0;  // video frames in the queue (PlayMath::QueueFull)
    Output output;  // set by Restart before the thread starts
    int ticket = 0; // likewise
};
