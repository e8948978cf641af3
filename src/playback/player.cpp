/*
 * Plays decoded sound on an audio device from a thread of its own and hands out pictures in the
 * same queue order, so the sound sets their pace. Push queues frames and blocks when there is no
 * room; run takes them out, collects sound in a fifo and writes it to the device in whole periods.
 * The queue, the picture count and the play state are shared under one lock, with conditions for
 * room, frames and resuming. Halt ends a run, and Restart begins the next once the thread has
 * finished.
 */
#include "player.h"

#include "core/tsan.h"
#include "decoder.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <vector>

extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

namespace {

PlayMath::SampleType typeOf(QAudioFormat::SampleType t)
{
    switch (t) {
    case QAudioFormat::SignedInt: return PlayMath::SampleType::SignedInt;
    case QAudioFormat::UnSignedInt: return PlayMath::SampleType::UnSignedInt;
    case QAudioFormat::Float: return PlayMath::SampleType::Float;
    default: return PlayMath::SampleType::Unknown;
    }
}

QAudioFormat::SampleType typeOf(PlayMath::SampleType t)
{
    switch (t) {
    case PlayMath::SampleType::UnSignedInt: return QAudioFormat::UnSignedInt;
    case PlayMath::SampleType::Float: return QAudioFormat::Float;
    default: return QAudioFormat::SignedInt;
    }
}

// A device that takes no period for this long has gone away (its server died, it was
// unplugged): the output is treated as failed.
constexpr int StallMs = 2000;

} // namespace

Player::Player(Decoder *decoder) : decoder(decoder) {}

Player::~Player()
{
    Halt();
    wait();
    Tsan::Acquire(this);
}

// The system's default output stands unless a device of the "default" realm bears the name asked
// for, so an unplugged device falls back to it. Without any device the result stays null, which
// run reports as a failure. A rate of 0 keeps the device's preferred rate.
Player::Output Player::Choose(const QString &adevice, bool mono, int rate, const QString &asample, int channels)
{
    Output o;
    o.device = QAudioDeviceInfo::defaultOutputDevice();
    const auto devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    for (const QAudioDeviceInfo &d : devices)
        if (d.realm() == QLatin1String("default") && d.deviceName() == adevice)
            o.device = d;
    if (o.device.isNull())
        return o;
    QAudioFormat f = o.device.preferredFormat();
    f.setCodec(QStringLiteral("audio/pcm"));
    // At most two channels: a 5.1 source is mixed down by the audio graph, which knows its
    // layout, rather than handed to the sound server in an order it may read otherwise.
    f.setChannelCount(mono || channels == 1 ? 1 : 2);
    if (rate != 0)
        f.setSampleRate(rate);
    o.sample = PlayMath::ChooseSample(typeOf(f.sampleType()), f.sampleSize(), asample);
    f.setSampleType(typeOf(o.sample.type));
    f.setSampleSize(o.sample.bits);
    o.format = f;
    return o;
}

// The previous run must have been ended by Halt, or wait blocks for as long as it goes on. running
// is set before start, so that a Push right afterwards is not dropped.
void Player::Restart(const Output &out, int run)
{
    wait();
    Tsan::Acquire(this);  // the end of the previous run
    output = out;
    ticket = run;
    running = true;
    start(QThread::TimeCriticalPriority);
}

// Takes over the frame in every case: it is queued or freed. running is tested again after the
// wait, because Halt wakes a blocked Push too.
void Player::Push(AVFrame *frame, qint64 ms, bool jumped)
{
    if (!running) {
        av_frame_free(&frame);
        return;
    }
    Locker l(&lock);
    const bool picture = frame->width > 0;
    while (running && PlayMath::QueueFull(int(queue.size()), pictures, picture))
        l.Wait(notFull);
    if (running) {
        queue.push_back({frame, picture ? -1 : ms, jumped});
        pictures += picture ? 1 : 0;
    } else {
        av_frame_free(&frame);
    }
    notEmpty.wakeAll();
}

void Player::AwaitPictureRoom()
{
    if (!running)
        return;
    Locker l(&lock);
    while (running && PlayMath::QueueFull(int(queue.size()), pictures, true))
        l.Wait(notFull);
}

AVFrame *Player::Take(qint64 *ms, bool *jumped)
{
    Locker l(&lock);
    return takeLocked(ms, jumped);
}

// The caller must hold the lock and then owns the frame returned. The picture count drops with the
// frame, so a Push or AwaitPictureRoom waiting for room is woken.
AVFrame *Player::takeLocked(qint64 *ms, bool *jumped)
{
    if (queue.empty())
        return nullptr;
    const Entry head = queue.front();
    AVFrame *frame = head.frame;
    if (ms)
        *ms = head.ms;
    if (jumped)
        *jumped = head.jumped;
    queue.pop_front();
    pictures -= frame->width > 0 ? 1 : 0;
    notFull.wakeAll();
    return frame;
}

// Sound that run has already moved to its fifo is not touched here; it is dropped when a frame
// marked as jumped arrives.
void Player::Flush()
{
    Locker l(&lock);
    for (Entry &q : queue)
        av_frame_free(&q.frame);
    queue.clear();
    pictures = 0;
    notFull.wakeAll();
}

int Player::Queued()
{
    Locker l(&lock);
    return int(queue.size());
}

void Player::Resume()
{
    Locker l(&lock);
    playing = true;
    resume.wakeAll();
}

void Player::Pause()
{
    Locker l(&lock);
    playing = false;
}

bool Player::Toggle()
{
    Locker l(&lock);
    playing = !playing;
    if (playing)
        resume.wakeAll();
    return playing;
}

// Lets a paused thread go on until it has emitted one picture. Sound frames it meets on the way
// are dropped unplayed.
void Player::ShowNext()
{
    Locker l(&lock);
    showNext = true;
    resume.wakeAll();
}

// The thread or a producer may be asleep on any of the three conditions, so all are woken. The
// block gives up the lock before Flush takes it again. Halt does not wait for the thread to end.
void Player::Halt()
{
    {
        Locker l(&lock);
        running = false;
        notEmpty.wakeAll();
        notFull.wakeAll();
        resume.wakeAll();
    }
    Flush();
}

// Called on the audio thread itself, so it must not wait for that thread. The ticket lets the
// session drop an error whose run has already ended.
void Player::fail(int code)
{
    qCWarning(lcPlay) << "audio output failed" << code;
    decoder->gate.Stop(ticket);
    Halt();
    emit decoder->Error(ticket, 4, code, QString());
}

void Player::run()
{
    {
        Locker l(&lock);
        showNext = false;
    }
    heard = -1;
    jumpPending = false;
    QAudioOutput out(output.device, output.format);
    const int frameBytes = output.format.bytesPerFrame();
    // A tenth of a second of sound: at 48000 Hz and 4 bytes per frame, 19200 bytes.
    out.setBufferSize(frameBytes * output.format.sampleRate() / 10);
    QIODevice *device = output.device.isNull() || frameBytes <= 0 ? nullptr : out.start();
    if (!device || (out.error() != QAudio::NoError && out.error() != QAudio::UnderrunError)) {
        fail(out.error() != QAudio::NoError ? int(out.error()) : int(QAudio::OpenError));
        Tsan::Release(this);
        return;
    }
    const int bufferSize = qMax(out.bufferSize(), frameBytes);
    int period = out.periodSize();
    if (period <= 0 || period > bufferSize)
        period = bufferSize;
    // A period is cut to whole sample frames, so that no write splits one: 4410 bytes at 4 per
    // frame become 4408.
    period -= period % frameBytes;
    const int bytesPerSecond = frameBytes * output.format.sampleRate();
    AVFifo *fifo = av_fifo_alloc2(size_t(2 * bufferSize), 1, 0);
    std::vector<char> chunk(size_t(qMax(period, 1)));
    qCInfo(lcPlay) << "audio output" << output.device.deviceName() << output.format.sampleRate() << "Hz"
                   << output.format.channelCount() << "channels" << output.sample.name << "buffer" << bufferSize
                   << "period" << period;

    // Writes one piece of sound once the device has room for it; false when the device failed
    // or stalled.
    auto put = [&](const char *bytes, int size) {
        // The clock starts anew for each piece. A Halt also ends the wait but returns true: the
        // piece is dropped without counting as a failure.
        QElapsedTimer stalled;
        stalled.start();
        for (int free = out.bytesFree(); running && free < size; free = out.bytesFree()) {
            if ((out.error() != QAudio::NoError && out.error() != QAudio::UnderrunError) ||
                stalled.elapsed() > StallMs)
                return false;
            // Asleep until the device should have taken what is missing (not a fixed short
            // nap: each wake-up costs a round through the sound server's lock).
            QThread::msleep(PlayMath::RefillMs(size - free, bytesPerSecond));
        }
        if (running)
            device->write(bytes, size);
        return true;
    };
    bool failed = false;
    while (running && fifo && !failed) {
        AVFrame *frame = nullptr;
        qint64 ms = -1;
        bool jumped = false;
        bool rest = false;
        {
            Locker l(&lock);
            // Before waiting (paused, or nothing decoded yet, or the end), the sound short of
            // a period goes out too: it is the last of what was played.
            rest = av_fifo_can_read(fifo) > 0 && running &&
                   ((!playing && !showNext) || queue.empty());
            if (!rest && !playing && !showNext && running)
                l.Wait(resume);
            if (queue.empty()) {
                if (!running)
                    continue;
                l.Wait(notEmpty);
                if (queue.empty())
                    continue;
            }
            if (rest || !running)
                continue;
            frame = takeLocked(&ms, &jumped);
        }
        if (rest) {
            const int size = int(av_fifo_can_read(fifo));
            av_fifo_read(fifo, chunk.data(), size_t(size));
            failed = !put(chunk.data(), size);
            continue;
        }
        // Nothing of the place before a jump is played after it.
        if (jumped)
            av_fifo_reset2(fifo);
        // The mark is kept until a position is reported, since the frame that carries it may be a
        // picture or a sound without a time.
        jumpPending = jumpPending || jumped;
        if (frame->width > 0) {
            emit decoder->Paint(ticket, frame);
            Locker l(&lock);
            showNext = false;
            continue;
        }
        if (showNext) {
            av_frame_free(&frame);
            continue;
        }
        const int position = ms >= 0 ? int(ms / 1000) : -1;
        if (ms >= 0)
            decoder->heardMs = ms;
        // Positions are reported once per second of the item: 12000 to 12999 ms all give 12. A
        // jump within the same second is still reported, as the session waits for it to clear its
        // target.
        if (position >= 0 && (position != heard || jumpPending)) {
            heard = position;
            decoder->lastSecond = position;
            qCInfo(lcPlay) << "position" << position << (jumpPending ? "jumped" : "");
            emit decoder->Playing(ticket, position, jumpPending);
            jumpPending = false;
        }
        if (out.error() != QAudio::NoError && out.error() != QAudio::UnderrunError) {
            av_frame_free(&frame);
            // failed stays false here, so the error is not reported a second time after the loop.
            fail(int(out.error()));
            break;
        }
        const uint8_t *data = frame->data[0];
        size_t left = size_t(frame->nb_samples) * size_t(frameBytes);
        // The frame must be packed in the output format, as only data[0] is read. The inner loop
        // leaves less than a period in the fifo, which holds two device buffers, so there is room
        // for the next part of a large frame.
        while (left > 0 && !failed && running) {
            const size_t n = qMin(left, av_fifo_can_write(fifo));
            av_fifo_write(fifo, data, n);
            data += n;
            left -= n;
            while (av_fifo_can_read(fifo) >= size_t(period) && !failed && running) {
                av_fifo_read(fifo, chunk.data(), size_t(period));
                failed = !put(chunk.data(), period);
            }
        }
        av_frame_free(&frame);
    }
    if (failed)
        fail(out.error() != QAudio::NoError ? int(out.error()) : int(QAudio::IOError));
    av_fifo_freep2(&fifo);
    out.stop();
    // Pairs with the Acquire that follows wait in Restart and in the destructor; the early return
    // above releases too.
    Tsan::Release(this);
}
