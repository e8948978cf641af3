/*
 * Plays one media item per run: it waits for the file to arrive, demuxes and decodes it, filters
 * sound and pictures and hands them to the player. START takes a run through prepare, open, the
 * stream setup and loop, and ends with tearDown. Failures are thrown as EX and caught in START,
 * but read is called from inside the demuxer, so it stores its failure and check throws it once
 * the demuxer has returned. A jump is requested through seekTarget, seekMode and seekPending; loop
 * carries it out between packets, and seekPending also cuts waits short. The gate ends a run in
 * the same cooperative way: long waits poll it.
 */
#include "decoder.h"

#include "container/tarn_av.h"
#include "core/globals.h"
#include "core/ident.h"
#include "core/tsan.h"
#include "downloader.h"
#include "net/fetchmath.h"
#include "player.h"
#include "playmath.h"
#include "vgraph.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

namespace {

constexpr int Lead = 131071;   // the fetcher must be more than this many bytes ahead of a read
constexpr int PollMs = 50;

} // namespace

Decoder::Decoder() = default;

Decoder::~Decoder() { release(); }

int Decoder::Start(const MediaJob &job, int resume)
{
    // Counted before queueing and uncounted after START returns or the run is refused, so the
    // count covers queued starts as well as the one being played.
    ++pendingStarts;
    const int run = gate.Open();
    Tsan::Queue(this, [this, job, resume, run] {
        // A start overtaken by a later start or a stop is dropped unplayed.
        if (gate.Admit(run))
            START(job, resume, run);
        --pendingStarts;
    });
    return run;
}

void Decoder::Cancel() { gate.Cancel(); }

bool Decoder::RemoveFile(const QString &path)
{
    // prepare holds the same lock across its stop check and the opening of the file, so a removal
    // falls wholly before or wholly after that pair.
    Locker l(&openLock);
    return QFile::remove(path);
}

// Code 0 with an empty text is the quiet way out: START's catch unwinds the run without reporting
// an error.
void Decoder::fail(int code, int detail, const QString &text) { throw EX{code, detail, text}; }

// Throws what read recorded. The stored failure is copied and cleared first, so it cannot be
// raised a second time. open and loop call this straight after the demuxer returns, before they
// look at its result.
void Decoder::check()
{
    if (failure) {
        const EX e = *failure;
        failure.reset();
        throw e;
    }
}

void Decoder::START(const MediaJob &j, int resume, int run)
{
    running = true;
    ticket = run;
    job = j;
    failure.reset();
    seekPending = false;
    jumped = false;
    gate.Begin(run);
    readPos = 0;
    {
        // These three belong to the scan in DlTimeEmit, which runs under the same lock. With
        // reported at -1, even a playable time of 0 seconds counts as progress and is announced.
        Locker l(&dlLock);
        indexSearch = 0;
        reported = -1;
        scannedBytes = 0;
    }
    frames = 0;
    playableUntil = -1;
    lastSecond = -1;
    heardMs = -1;
    duration = -1;
    lastReadEof = false;
    emit Playing(run, -1, false);
    qCInfo(lcPlay).noquote() << "item started" << Ident::ToHex(job.id) << job.fileName << "resume" << resume;
    try {
        prepare();
        open();
        AVFormatContext *fmt = demux->formatContext();
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            if (gate.Stopped())
                fail(0);
            AVStream *st = fmt->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                PreAud(st);
            else if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                PreVid(st);
        }
        if (gate.Stopped())
            fail(0);
        // Must come after the streams are prepared and before the DlTimeEmit call below, which
        // scans the index only once this is set.
        opened = true;
        hasVideo = videoCodec != nullptr;
        const int h = videoCodec ? videoCodec->height : 0;
        const int w = videoCodec ? PlayMath::ShownWidth(videoCodec->width, shownSar.num, shownSar.den) : 0;
        qCInfo(lcPlay) << "item opened" << w << "x" << h << "duration" << duration;
        const int at = job.exactStart ? PlayMath::StartAt(DlTimeEmit(), resume, duration)
                                      : PlayMath::ResumeAt(DlTimeEmit(), resume, duration);
        qCInfo(lcPlay) << "item starts at" << at << (job.exactStart ? "(asked)" : "(resume)");
        emit Started(run, w, h, at);
        // A start other than 0 becomes an ordinary pending jump, which loop performs before it
        // reads the first packet. A start at 0 needs none, as the demuxer already stands there.
        seekTarget = at;
        if (at != 0) {
            seekMode = 0;
            seekPending = true;
        }
        loop();
    } catch (const EX &e) {
        if (!gate.Stopped() && !(e.code == 0 && e.text.isEmpty())) {
            qCWarning(lcPlay).noquote() << "item failed" << e.code << e.detail << e.text;
            emit Error(run, e.code, e.detail, e.text);
        }
    }
    // Reached after a normal end, a stop and a caught failure alike, while ticket still holds this
    // run's number.
    tearDown();
    qCInfo(lcPlay) << "item ended";
    ticket = 0;
    running = false;
}

// Opens the local file, connects it to the fetcher and returns once there is something to read. A
// complete file returns early without starting the fetcher, a partial one right after the start is
// queued; an empty one waits here for the first data.
void Decoder::prepare()
{
    file.setFileName(QDir(job.folder).filePath(job.fileName));
    {
        // A run stopped meanwhile must not create the file again after a removal.
        Locker l(&openLock);
        if (gate.Stopped())
            fail(0);
        if (job.fileName.isEmpty() || !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            fail(11, job.fileName.isEmpty() ? int(QFileDevice::OpenError) : int(file.error()));
    }
    contentSize = job.size;

    Downloader *d = fetcher;
    d->error = 0;
    d->attempt = 0;
    d->stop = false;
    d->dataPresent = false;
    d->SetStatus(QString());
    const qint64 size = file.size();
    d->bytes = size;
    int revision = 3;
    if (size > 0) {
        Locker l(&d->fileLock);
        char first = 0;
        // An empty file keeps the 3 set above, otherwise the first stored byte is used, or 0 if it
        // cannot be read. This moves the file position, which is harmless because read seeks
        // before it reads.
        revision = file.seek(0) && file.getChar(&first) ? uchar(first) : 0;
    }
    d->revision = revision;
    d->total = contentSize;
    d->file = &file;
    if (size >= contentSize) {
        d->dataPresent = true;
        return;
    }

    const QStorageInfo volume(job.folder);
    // Only the part still to be fetched must fit. The shortage is reported in whole MiB, rounded
    // down: 10 MiB missing with 7.5 MiB free gives 2. A volume whose free space is unknown is not
    // refused.
    const qint64 missing = contentSize - size;
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < missing)
        fail(14, int((missing - volume.bytesAvailable()) / 1048576), volume.displayName() + QChar(0x200E));

    QVector<int> servers = Ident::Servers(job.mask < 1 ? 1 : job.mask);
    // Fisher-Yates shuffle: bounded(i + 1) yields 0 to i, so an entry may also stay in place,
    // which keeps all orders equally likely.
    for (int i = servers.size() - 1; i > 0; --i)
        std::swap(servers[i], servers[int(QRandomGenerator::global()->bounded(i + 1))]);
    d->servers = servers;
    d->path = job.coursePath + job.fileName;
    // Set before Start is queued: tearDown waits for this flag to clear and must not overtake a
    // start that is still in the queue.
    d->active = true;
    Tsan::Queue(d, [d] { d->Start(); });
    if (size > 0)
        return;
    while (!d->dataPresent) {
        emit Loading(ticket, 0, d->Status());
        if (gate.Stopped())
            fail(0);
        if (d->error != 0)
            fail(d->error, int(file.error()));
        QThread::msleep(PollMs);
    }
}

void Decoder::open()
{
    source = std::make_unique<TarnCallbackSource>(this, &Decoder::Read, &Decoder::Seek);
    demux = std::make_unique<TarnAVDemuxer>();
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame)
        fail(600);
    const int r = demux->open(*source);
    // Goes before the test of r: a failure noted by read holds the actual code and detail, while r
    // would show just the exit code that read returned.
    check();
    if (r < 0) {
        qCWarning(lcPlay) << "cannot open the packed file:" << demux->errorText().c_str();
        // The file's own bytes are refused (bad magic, header or index): the file is damaged.
        if (r == AVERROR_INVALIDDATA || r == AVERROR_EXIT)
            fail(15, r);
        fail(602, r);
    }
    duration = int(demux->duration() / 1000000);
}

namespace {

AVFilterContext *makeFilter(AVFilterGraph *graph, const char *filter, const char *name)
{
    return avfilter_graph_alloc_filter(graph, avfilter_get_by_name(filter), name);
}

} // namespace

void Decoder::PreVid(AVStream *st)
{
    videoStream = st;
    videoBase = st->time_base;
    droppedInRow = 0;
    int detail = 0;
    const int code = VGraph::OpenDecoder(st->codecpar, &videoCodec, &detail);
    if (code != 0)
        fail(code, detail);
    const AVRational sar = videoCodec->sample_aspect_ratio;
    // A ratio with a zero or negative part means the stream does not state one; pixels are then
    // taken as square.
    shownSar = sar.num > 0 && sar.den > 0 ? sar : AVRational{1, 1};
    // The container may not name the colour: then the first picture does (followColour).
    buildVideoGraph(VGraph::PictureColour(videoCodec->colorspace, videoCodec->color_range, videoCodec->pix_fmt,
                                          videoCodec->width, videoCodec->height));
}

void Decoder::buildVideoGraph(PlayMath::Colour colour)
{
    // The graph must be freed before the struct is reset, which would otherwise lose the last
    // pointer to it.
    avfilter_graph_free(&video.graph);
    video = {};
    graphColour = colour;
    if (!job.gpu)
        qCInfo(lcPlay) << "picture colour" << PlayMath::MatrixName(colour.matrix) << PlayMath::RangeName(colour.full);
    int detail = 0;
    const int code = VGraph::Build(videoCodec, videoBase, job.gpu, targetWidth, targetHeight, job.vquality, colour,
                                   &video, &detail);
    if (code != 0)
        fail(code, detail);
}

// Runs before a picture is pushed, so that the picture enters a graph built for its own colour. An
// unchanged colour keeps the graph, and a change costs a full rebuild.
void Decoder::followColour()
{
    // The GPU surface reads each picture's tags itself.
    if (job.gpu)
        return;
    const PlayMath::Colour colour =
        VGraph::PictureColour(frame->colorspace, frame->color_range, frame->format, frame->width, frame->height);
    if (colour == graphColour)
        return;
    buildVideoGraph(colour);
}

void Decoder::PreAud(AVStream *st)
{
    audioStream = st;
    audioBase = st->time_base;
    drained = false;
    audioIndexCount = demux->indexEntryCount(st->index);
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        fail(640);
    if (!(audioCodec = avcodec_alloc_context3(codec)))
        fail(641);
    // Frame threading would hold frames back by several packets, whereas audioPacket takes at most
    // one frame straight after sending each packet.
    audioCodec->thread_count = 1;
    int r = avcodec_parameters_to_context(audioCodec, st->codecpar);
    if (r < 0)
        fail(642, r);
    if ((r = avcodec_open2(audioCodec, codec, nullptr)) < 0)
        fail(643, r);

    // Only a native-order layout carries a channel mask. For other orders the default layout of
    // the same channel count supplies one where it exists: two channels become stereo with mask 3.
    // Without one the mask stays 0.
    AVChannelLayout layout{};
    if (audioCodec->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&layout, &audioCodec->ch_layout);
    else
        av_channel_layout_default(&layout, audioCodec->ch_layout.nb_channels);
    const int channels = layout.nb_channels;
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    const Player::Output output = Player::Choose(job.adevice, job.amono, job.arate, job.asample, channels);
    if (output.device.isNull() || !output.format.isValid() || output.format.sampleRate() <= 0) {
        qCWarning(lcPlay) << "no audio output device";
        fail(4, 1);  // QAudio::OpenError
    }
    // Stored before the graph is built, because buildAudioGraph reads both here and again after
    // each jump.
    audioOutput = output;
    audioMask = mask;
    buildAudioGraph();
    player->Restart(output, ticket);
}

// Builds the chain abuffer, atempo, volume, aformat, abuffersink. It starts from the current rate
// and gain, so a graph rebuilt by seek keeps the user's settings without a command. Each step
// fails with its own code, which tells from the report where it broke.
void Decoder::buildAudioGraph()
{
    int r;
    avfilter_graph_free(&audioGraph);
    // Freeing the graph also freed its filters. The pointers are cleared at once, so a failure
    // further down leaves none that points at freed memory.
    ain = atempo = avolume = aout = nullptr;
    if (!(audioGraph = avfilter_graph_alloc()))
        fail(644);
    audioGraph->nb_threads = 1;
    if (!(ain = makeFilter(audioGraph, "abuffer", "ain")))
        fail(645);
    const char *sampleName = av_get_sample_fmt_name(audioCodec->sample_fmt);
    const QByteArray ainArgs = PlayMath::AinArgs(audioCodec->sample_rate, QString::fromLatin1(sampleName ? sampleName : "none"),
                                                 audioMask, audioBase.num, audioBase.den)
                                   .toLatin1();
    if ((r = avfilter_init_str(ain, ainArgs.constData())) < 0)
        fail(646, r);
    if (!(atempo = makeFilter(audioGraph, "atempo", "atempo")))
        fail(647);
    if ((r = avfilter_init_str(atempo, PlayMath::AtempoArgs(rate.Get()).toLatin1().constData())) < 0)
        fail(648, r);
    if (!(avolume = makeFilter(audioGraph, "volume", "avolume")))
        fail(649);
    if ((r = avfilter_init_str(avolume, PlayMath::AvolumeArgs(job.aamp, gain.Get()).toLatin1().constData())) < 0)
        fail(650, r);

    // Placed last, so that whatever tempo and volume produce is converted to the rate, sample
    // format and channel count of the chosen output.
    AVFilterContext *aformat = makeFilter(audioGraph, "aformat", "aformat");
    if (!aformat)
        fail(651);
    const QByteArray formatArgs =
        PlayMath::AformatArgs(audioOutput.format.sampleRate(), audioOutput.sample.name, audioOutput.format.channelCount()).toLatin1();
    if ((r = avfilter_init_str(aformat, formatArgs.constData())) < 0)
        fail(652, r);
    if (!(aout = makeFilter(audioGraph, "abuffersink", "aout")))
        fail(653);
    if ((r = avfilter_init_str(aout, nullptr)) < 0)
        fail(654, r);
    if ((r = avfilter_link(ain, 0, atempo, 0)) < 0)
        fail(655, r);
    if ((r = avfilter_link(atempo, 0, avolume, 0)) < 0)
        fail(656, r);
    if ((r = avfilter_link(avolume, 0, aformat, 0)) < 0)
        fail(657, r);
    if ((r = avfilter_link(aformat, 0, aout, 0)) < 0)
        fail(658, r);
    // Settles the formats along the links; frames can be fed only after this succeeds.
    if ((r = avfilter_graph_config(audioGraph, nullptr)) < 0)
        fail(659, r);
}

// Handles at most one packet per round, so jumps, tempo, volume and size changes take effect
// between packets. A waiting jump goes first, so no packet from the old place is read after it was
// noticed.
void Decoder::loop()
{
    while (!gate.Stopped()) {
        if (seekPending)
            seek();
        commands();
        const int r = demux->readPacket(packet);
        check();
        if (r < 0) {
            if (gate.Stopped())
                break;
            // Also the answer of read when a jump interrupted its wait. In that case the next
            // round performs the jump.
            if (r == AVERROR(EAGAIN)) {
                // Part of a packet lies beyond the end of a complete file: its index is wrong.
                if (lastReadEof && !seekPending)
                    fail(15, r);
                continue;
            }
            if (r == AVERROR_EOF) {
                endOfMedia();
                continue;
            }
            fail(706, r);
        }
        if (audioStream && packet->stream_index == audioStream->index)
            audioPacket();
        else if (videoStream && packet->stream_index == videoStream->index)
            videoPacket();
    }
}

void Decoder::seek()
{
    const int seconds = seekTarget;
    if (!videoCodec) {
        // Converts seconds to stream ticks: with a time base of 1/1000000, 90 seconds become
        // 90000000. qMax prevents a division by zero.
        int64_t target = int64_t(seconds) * audioBase.den / qMax(audioBase.num, 1);
        // An unknown duration is negative in FFmpeg; raising it to 0 keeps the upper bound from
        // falling below the lower one.
        target = qBound<int64_t>(0, target, qMax<int64_t>(audioStream->duration, 0));
        // Without video the jump may land on any audio packet, so no seek mode is needed.
        demux->seek(audioStream->index, target, AVSEEK_FLAG_ANY);
        player->Flush();
    } else {
        int64_t target = int64_t(seconds) * videoBase.den / qMax(videoBase.num, 1);
        target = qBound<int64_t>(0, target, qMax<int64_t>(videoStream->duration, 0));
        demux->seek(videoStream->index, target, seekMode);
        // The decoder must forget its reference pictures, which belong to the place before the
        // jump.
        avcodec_flush_buffers(videoCodec);
        player->Flush();
        player->ShowNext();
    }
    if (audioCodec) {
        // Besides dropping old sound, the flush lets a decoder that drainAudio has drained accept
        // packets again.
        avcodec_flush_buffers(audioCodec);
        // A new graph: atempo keeps a window of the sound before the jump, and a drained
        // graph (the end was reached) takes no more.
        buildAudioGraph();
    }
    avformat_flush(demux->formatContext());
    frames = 0;
    drained = false;
    lastReadEof = false;
    seekPending = false;
    // Marks the next sound pushed as the first after a jump; audioPacket clears the flag once that
    // frame is handed over.
    jumped = true;
    qCInfo(lcPlay) << "seek to" << seconds << "mode" << int(seekMode);
}

void Decoder::commands()
{
    // The mark is taken before the size is read: a resize during the send is sent next time.
    if (videoCodec && !job.gpu && rescale.exchange(false))
        applyScale();
    // Without a graph there is nothing to send: buildAudioGraph reads the current rate and gain
    // itself. The same holds for the volume below.
    rate.Apply([this](double tempo) {
        if (!audioGraph)
            return;
        const QByteArray value = PlayMath::Number(tempo).toLatin1();
        const int r = avfilter_graph_send_command(audioGraph, "atempo", "tempo", value.constData(), nullptr, 0, 0);
        if (r < 0)
            fail(704, r);
        qCInfo(lcPlay) << "tempo" << value.constData();
    });
    gain.Apply([this](double level) {
        if (!audioGraph)
            return;
        const QByteArray value = PlayMath::Number(PlayMath::Volume(job.aamp, level)).toLatin1();
        const int r = avfilter_graph_send_command(audioGraph, "avolume", "volume", value.constData(), nullptr, 0, 0);
        if (r < 0)
            fail(705, r);
        qCInfo(lcPlay) << "volume" << value.constData();
    });
}

void Decoder::applyScale()
{
    int detail = 0;
    if (const int code = VGraph::Resize(&video, videoCodec, targetWidth, targetHeight, &detail))
        fail(code, detail);
}

void Decoder::shape()
{
    const AVRational sar = frame->sample_aspect_ratio;
    // Pictures without a ratio keep the last known shape. av_cmp_q compares values, so 2:2 counts
    // as equal to 1:1 and triggers nothing.
    if (sar.num <= 0 || sar.den <= 0 || av_cmp_q(sar, shownSar) == 0)
        return;
    shownSar = sar;
    // applyScale hands the decoder context to VGraph::Resize, so the new ratio is stored there
    // first.
    videoCodec->sample_aspect_ratio = sar;
    const int width = PlayMath::ShownWidth(frame->width, sar.num, sar.den);
    qCInfo(lcPlay) << "picture shape" << width << "x" << frame->height << "sample aspect" << sar.num << ":" << sar.den;
    if (!job.gpu)
        applyScale();  // before this picture is scaled
    emit Shaped(ticket, width, frame->height);
}

// Sends one packet through decoder and filter chain and pushes whatever comes out. A packet that
// cannot be decoded or fed returns false, and loop ignores that: bad sound is skipped, not fatal.
bool Decoder::audioPacket()
{
    if (avcodec_send_packet(audioCodec, packet) < 0 || avcodec_receive_frame(audioCodec, frame) < 0)
        return false;
    // Position in milliseconds, rounded down: a pts of 1999 microseconds gives 1. All frames the
    // graph yields for this packet share it.
    const qint64 ms = av_rescale_q_rnd(packet->pts, audioBase, AVRational{1, 1000}, AV_ROUND_DOWN);
    const int r = av_buffersrc_add_frame_flags(ain, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT);
    av_frame_unref(frame);
    if (r < 0)
        return false;
    for (;;) {
        AVFrame *out = av_frame_alloc();
        // One input may give no output, one frame or several, since atempo buffers sound. Frames
        // given to Push are not freed here; the frame that stayed empty is.
        if (!out || av_buffersink_get_frame(aout, out) < 0) {
            av_frame_free(&out);
            break;
        }
        player->Push(out, ms, jumped);
        jumped = false;
    }
    return true;
}

void Decoder::videoPacket()
{
    if (avcodec_send_packet(videoCodec, packet) < 0 || avcodec_receive_frame(videoCodec, frame) < 0)
        return;
    frames += 1;
    // Done before the drop decision, so a new picture shape is noticed even on a picture that is
    // not shown.
    shape();
    // The picture is dropped only after decoding, as later ones may refer to it; what is saved is
    // the filtering and the display.
    if (PlayMath::DropFrame(frames, rate.Get(), player->Queued(), player->showNext, droppedInRow)) {
        ++droppedInRow;
        av_frame_unref(frame);
        return;
    }
    droppedInRow = 0;
    followColour();
    player->AwaitPictureRoom();
    const int r = VGraph::Push(&video, frame);
    av_frame_unref(frame);
    if (r < 0) {
        if (video.scaler && r == AVERROR_EXTERNAL)
            qCWarning(lcPlay) << "scaling failed:" << video.scaler->Error();
        fail(713, r);
    }
    AVFrame *out = av_frame_alloc();
    // A graph that has no picture ready yet is not an error: the empty frame is freed and the next
    // packet goes on.
    if (out && VGraph::Pull(video, out) >= 0)
        player->Push(out);
    else
        av_frame_free(&out);
}

void Decoder::drainAudio()
{
    if (!audioCodec || !audioGraph)
        return;
    bool fed = true;
    // A null packet switches the decoder to draining: it then returns the frames it still holds
    // until none are left.
    if (avcodec_send_packet(audioCodec, nullptr) >= 0)
        while (fed && avcodec_receive_frame(audioCodec, frame) >= 0) {
            fed = av_buffersrc_add_frame_flags(ain, frame, AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT) >= 0;
            av_frame_unref(frame);
        }
    // A null frame tells the graph that the sound has ended, which makes atempo release its
    // remaining window. It takes no input afterwards, so seek builds a new graph.
    if (!fed || av_buffersrc_add_frame(ain, nullptr) < 0)
        return;
    for (;;) {
        AVFrame *out = av_frame_alloc();
        if (!out || av_buffersink_get_frame(aout, out) < 0) {
            av_frame_free(&out);
            break;
        }
        player->Push(out);
    }
}

void Decoder::endOfMedia()
{
    // What the decoder and atempo still hold is the end of the sound: it is played too.
    if (!drained) {
        // Set before draining, so that meeting the end again without a jump does not feed a
        // finished graph. seek clears it.
        drained = true;
        drainAudio();
    }
    // Lets the queued sound play out, for as long as the player is running and neither a stop nor
    // a jump comes in.
    while (player->isRunning() && player->running && player->Queued() > 0 && !gate.Stopped() && !seekPending)
        QThread::msleep(PollMs);
    if (gate.Stopped() || seekPending)
        return;  // stopped, or the user jumped back before the end was heard
    qCInfo(lcPlay) << "end of media";
    emit Playing(ticket, -2, false);
    if (player->running)
        player->Pause();
    if (opened) {
        seekTarget = 0;
        // Once some of the item is known to be playable, a jump to 0 is queued, so the final wait
        // below ends at once and loop carries it out. Otherwise the run stays in that wait until a
        // jump or a stop.
        if (playableUntil >= 0) {
            seekMode = 0;
            seekPending = true;
            player->Flush();
            // Paused at the beginning: nothing is heard, so the place is told here.
            lastSecond = 0;
            heardMs = 0;
            qCInfo(lcPlay) << "position" << 0 << "jumped";
            emit Playing(ticket, 0, true);
        }
    }
    while (!seekPending && !gate.Stopped())
        QThread::msleep(PollMs);
}

int Decoder::Read(void *opaque, uint8_t *buffer, int size) { return static_cast<Decoder *>(opaque)->read(buffer, size); }

// Records the position without touching the file, since read seeks under the file lock anyway. A
// size query gets the full size of the item, not the part fetched so far.
int64_t Decoder::Seek(void *opaque, int64_t offset, int whence)
{
    auto *d = static_cast<Decoder *>(opaque);
    if (whence == AVSEEK_SIZE)
        return d->contentSize;
    d->readPos = offset;
    return 0;
}

// Supplies the demuxer from a file that may still be growing, and blocks while the fetcher is too
// close. It returns the bytes read, AVERROR_EOF at the end, AVERROR(EAGAIN) when a jump interrupts
// the wait, or AVERROR_EXIT with a stored failure.
int Decoder::read(uint8_t *buffer, int size)
{
    auto record = [this](int code, int detail) {
        failure = std::make_unique<EX>(EX{code, detail, QString()});
        return AVERROR_EXIT;
    };
    if (gate.Stopped())
        return record(0, 0);
    Downloader *d = fetcher;
    qint64 n, have;
    // Example with 10000000 bytes in all and 500000 fetched: a read at 400000 has a lead of
    // 100000, not above 131071, and waits; a read at 300000 has 200000 and goes ahead.
    for (;;) {
        // A complete file is read without waiting: only a file still being fetched can be short.
        if (d->bytes < contentSize && d->bytes - readPos <= Lead) {
            // Sound already queued is heard first; the loading state begins only when the queue
            // has run empty or the player is not running.
            while (player->running && player->Queued() > 0) {
                if (gate.Stopped())
                    return record(0, 0);
                QThread::msleep(PollMs);
            }
            const qint64 f0 = d->bytes;
            // Bytes to gain before going on: the gap up to readPos plus pcache MiB, but no more
            // than is left. With 500000 of 1000000 bytes fetched, readPos 400000 and pcache 1, the
            // gap is 0 and the 1048576 is capped to 500000.
            const qint64 want = qMin(contentSize - f0, qMax<qint64>(0, readPos - f0) + qint64(job.pcache) * 1048576);
            for (;;) {
                if (seekPending)
                    break;
                // Turns negative when the fetch restarts from an empty file, and the wait simply
                // continues. The goal is tested before the error, so a fetch that failed after
                // delivering enough does not stop this read.
                const qint64 gained = d->bytes - f0;
                if (gained >= want)
                    break;
                if (d->error != 0)
                    return record(d->error, int(file.error()));
                emit Loading(ticket, want > 0 ? double(gained) / double(want) : 0.0, d->Status());
                if (gate.Stopped())
                    return record(0, 0);
                QThread::msleep(PollMs);
            }
            emit Loading(ticket, 1.0, QString());
            if (seekPending)
                return AVERROR(EAGAIN);
        }
        {
            // Held across the seek, the read and the count: the fetcher is given the same QFile,
            // so its position is shared, and the count must match what this read could see.
            Locker l(&d->fileLock);
            n = file.seek(readPos) ? file.read(reinterpret_cast<char *>(buffer), size) : -1;
            have = d->bytes;  // what the file held for that read
        }
        // The fetcher is still at work and has not reached readPos (a restart emptied the
        // file after the lead check above): the bytes are to come, wait for them again.
        if (n == 0 && readPos >= have && readPos < contentSize && d->active && !gate.Stopped())
            continue;
        break;
    }
    if (n < 0)
        return record(12, int(file.error() != QFileDevice::NoError ? file.error() : QFileDevice::ReadError));
    // Bytes that were on disk are gone: the file was cut short behind our back.
    if (n == 0 && readPos < qMin<qint64>(have, contentSize))
        return record(12, int(QFileDevice::ReadError));
    readPos += n;
    // Lets loop tell a packet cut off by the real end of the file from a read that was merely
    // interrupted.
    lastReadEof = n == 0;
    return n > 0 ? int(n) : AVERROR_EOF;
}

// Works out up to which second the fetched bytes can be played and announces it when it has grown.
// Before the item is opened there is no index to scan, and the last reported value is returned.
int Decoder::DlTimeEmit()
{
    // release takes the same lock, so the demuxer and its index cannot be freed during the scan.
    Locker l(&dlLock);
    int t = -1;
    bool fellBack = false;
    if (opened && demux && audioStream) {
        const int stream = audioStream->index;
        const qint64 bytes = fetcher->bytes;
        if (bytes < scannedBytes) {
            // The fetch started the file again from byte 0 (a 500): what was playable is gone.
            indexSearch = 0;
            reported = -1;
            fellBack = true;
        }
        scannedBytes = bytes;
        // Continues from the index place where the previous scan ended, so repeated calls during a
        // download do not start over.
        const FetchMath::Scan s = FetchMath::PlayableUntil(
            bytes, contentSize, duration, demux->indexEntryCount(stream), indexSearch, audioBase.num,
            audioBase.den, [this, stream](int i) { return demux->indexEntry(stream, i)->pos; },
            [this, stream](int i) { return demux->indexEntry(stream, i)->timestamp; });
        t = s.seconds;
        indexSearch = s.search;
    }
    // Smaller or equal values are not announced. After a fallback reported is -1 again, so a lower
    // time than before can get through.
    if (t > reported) {
        reported = t;
        playableUntil = t;
        if (fellBack)
            qCInfo(lcPlay) << "playable until" << t << "after the file fell back";
        emit Downloading(ticket, t);
    }
    return reported;
}

// Undoes a run in a fixed order: the player is halted, the fetcher is stopped and waited for, the
// file is closed, and then the decoding objects are freed.
void Decoder::tearDown()
{
    if (player)
        player->Halt();
    if (fetcher) {
        fetcher->stop = true;
        Downloader *d = fetcher;
        Tsan::Queue(d, [d] { d->Stop(); });
        // The fetcher holds a pointer to this object's file, so the file may be closed only after
        // it reports that it is no longer active.
        while (fetcher->active)
            QThread::msleep(100);
    }
    if (fetcher) {
        // Closing the file and clearing the fetcher's pointer form one step for anyone who takes
        // this lock.
        Locker l(&fetcher->fileLock);
        file.close();
        fetcher->file = nullptr;
    } else {
        file.close();
    }
    release();
    gate.Stop();
}

// Called by both tearDown and the destructor, so it must bear running twice: the FFmpeg free
// functions accept null and reset the pointers they are given.
void Decoder::release()
{
    Locker l(&dlLock);
    opened = false;
    hasVideo = false;
    // The streams belong to the demuxer's context, so these pointers are dropped before it goes.
    audioStream = videoStream = nullptr;
    avcodec_free_context(&audioCodec);
    avfilter_graph_free(&audioGraph);
    avcodec_free_context(&videoCodec);
    avfilter_graph_free(&video.graph);
    video = {};
    ain = aout = atempo = avolume = nullptr;
    // The demuxer reads through the source it was opened on, so it is destroyed first.
    demux.reset();
    source.reset();
    av_packet_free(&packet);
    av_frame_free(&frame);
}
