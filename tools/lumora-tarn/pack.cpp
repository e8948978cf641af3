/*
 * Converts an MP4 or Matroska file into a packed media file without re-encoding. The streams are
 * checked first, then each packet's payload goes to a temporary spool file while a Spooled record
 * keeps its time, place, size and flags. The detour is needed because the header takes the
 * complete list of packets in output order, which is known only after the whole input was read.
 * settleDts then repairs the times, a merge of audio and video fixes the order, and the payloads
 * are copied from the spool behind the header.
 */
#include "cli.h"

#include "tarn_av.h"
#include "tarn_mux.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace cli {

static const char kPackHelp[] =
    "Usage: lumora-tarn pack INPUT OUTPUT\n"
    "Packs an MP4, M4A or MKV file holding AAC audio and optionally H.264 video into a packed media\n"
    "file. Other streams with audio or video of other codecs, or more than one audio or video stream,\n"
    "are refused; subtitle, data and cover-picture streams are left out. Progress is shown when\n"
    "standard error is a terminal.\n";

namespace {

// One packet waiting in the spool. The payload stays on disk, so memory use grows with the number
// of packets and not with their size.
struct Spooled
{
    int64_t dts = 0;    // microseconds
    int64_t offset = 0; // in the spool file
    uint32_t size = 0;  // payload bytes
    uint8_t flags = 0;  // stored flag byte
    uint8_t kind = 0;   // TarnKind
};

// The largest value, so that std::min in settleDts passes over missing times by itself.
constexpr int64_t kUnknown = INT64_MAX;

// Decoding times in input order, made non-decreasing: a missing one (the first packets of a
// Matroska video stream with reordering have none) is taken as no later than the next known one.
void settleDts(std::vector<Spooled> *list)
{
    // Walking backwards, each time is lowered to the smallest one after it: unknown, unknown, 0,
    // 40000 becomes 0, 0, 0, 40000, and 0, 50, 40 becomes 0, 40, 40.
    int64_t bound = kUnknown;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        bound = std::min(bound, it->dts);
        it->dts = bound;
    }
    // Only unknown times at the end of the list are left, having no known one after them. They
    // repeat the last known time, or 0 if there was none.
    int64_t previous = 0;
    for (Spooled &p : *list) {
        if (p.dts == kUnknown)
            p.dts = previous;
        previous = p.dts;
    }
}

// Packet flags worth keeping in the flag byte: key, corrupt, discard, disposable.
constexpr int kStoredFlags =
    AV_PKT_FLAG_KEY | AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD | AV_PKT_FLAG_DISPOSABLE;

struct Input
{
    AVFormatContext *fmt = nullptr;
    ~Input() { avformat_close_input(&fmt); }
};

struct File
{
    std::FILE *f = nullptr;
    ~File()
    {
        if (f)
            std::fclose(f);
    }
};

class Progress
{
public:
    // Off unless standard error is a terminal and the duration is positive, which also keeps at()
    // from dividing by zero.
    explicit Progress(int64_t durationUs)
        : m_duration(durationUs), m_on(isatty(STDERR_FILENO) && durationUs > 0)
    {
    }
    ~Progress()
    {
        // The percentage is rewritten in place, so the line is ended only here, and only if
        // something was shown.
        if (m_on && m_shown >= 0)
            std::fputs("\n", stderr);
    }
    void at(int64_t us)
    {
        if (!m_on)
            return;
        // Clamped to 0 to 100, since timestamps may start below zero or run past the declared
        // duration: 30 s of 120 s gives 25.
        const int pct = static_cast<int>(std::min<int64_t>(100, std::max<int64_t>(0, us) * 100 / m_duration));
        // Writes only when the whole percentage changes, not for every packet. m_shown starts at
        // -1 so that 0% is shown too.
        if (pct == m_shown)
            return;
        m_shown = pct;
        std::fprintf(stderr, "\rlumora-tarn: packing %3d%%", pct);
        std::fflush(stderr);
    }

private:
    int64_t m_duration;
    bool m_on;
    int m_shown = -1;
};

} // namespace

int pack(const std::vector<std::string> &argv)
{
    Args args;
    if (!parse("pack", argv, {}, &args))
        return Usage;
    if (args.help) {
        std::cout << kPackHelp;
        return Ok;
    }
    if (args.positional.size() != 2)
        return usage("pack", "expected INPUT and OUTPUT");
    const std::string &inPath = args.positional[0];
    const std::string &outPath = args.positional[1];
    av_log_set_level(AV_LOG_ERROR);

    Input in;
    int r = avformat_open_input(&in.fmt, inPath.c_str(), nullptr, nullptr);
    if (r < 0)
        return badInput(inPath, "cannot read the input: " + tarnErrorString(r));
    // libavformat gives a comma-separated list of names for one demuxer, hence the search within
    // the string.
    const std::string formatName = in.fmt->iformat->name;
    if (formatName.find("mp4") == std::string::npos && formatName.find("matroska") == std::string::npos)
        return badInput(inPath, "not an MP4, M4A or MKV file (libavformat reads it as " + formatName + ")");
    r = avformat_find_stream_info(in.fmt, nullptr);
    if (r < 0)
        return badInput(inPath, "cannot read the stream information: " + tarnErrorString(r));

    int a = -1;
    int v = -1;
    for (unsigned i = 0; i < in.fmt->nb_streams; ++i) {
        const AVStream *st = in.fmt->streams[i];
        const AVCodecParameters *par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (a >= 0)
                return badInput(inPath, "more than one audio stream; packed media hold exactly one");
            if (par->codec_id != AV_CODEC_ID_AAC)
                return badInput(inPath, std::string("the audio is ") + avcodec_get_name(par->codec_id) +
                                            "; packed media need AAC audio");
            a = static_cast<int>(i);
        } else if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
                   !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (v >= 0)
                return badInput(inPath, "more than one video stream; packed media hold at most one");
            if (par->codec_id != AV_CODEC_ID_H264)
                return badInput(inPath, std::string("the video is ") + avcodec_get_name(par->codec_id) +
                                            "; packed media need H.264 video");
            v = static_cast<int>(i);
        }
    }
    if (a < 0)
        return badInput(inPath, "no audio stream; packed media need AAC audio");
    const AVCodecParameters *ap = in.fmt->streams[a]->codecpar;
    if (ap->extradata_size <= 0 || ap->extradata_size > 0xffff)
        return badInput(inPath, "the AAC stream has no usable decoder configuration");
    // The header fields for sample rate, channels and picture size are filled through casts to 16
    // bits. These limits keep the casts from changing a value.
    if (ap->sample_rate <= 0 || ap->sample_rate > 0xffff)
        return badInput(inPath, "the audio sample rate " + std::to_string(ap->sample_rate) +
                                    " Hz is outside 1 to 65535 Hz");
    if (ap->ch_layout.nb_channels <= 0 || ap->ch_layout.nb_channels > 0xffff)
        return badInput(inPath, "the audio channel count is unknown");
    if (ap->format < 0)
        return badInput(inPath, "the decoded audio sample format cannot be determined");
    int nalLengthSize = 4;
    if (v >= 0) {
        const AVCodecParameters *vp = in.fmt->streams[v]->codecpar;
        // An avcC record begins with version 1. The check also tells it from Annex B data, which
        // begins with a start code, and makes the read of extradata[4] below valid.
        if (vp->extradata_size < 7 || vp->extradata_size > 0xffff || vp->extradata[0] != 1)
            return badInput(inPath, "the H.264 stream has no avcC decoder configuration record");
        if (vp->width <= 0 || vp->height <= 0 || vp->width > 0xffff || vp->height > 0xffff)
            return badInput(inPath, "the video picture size is unknown");
        if (vp->format < 0)
            return badInput(inPath, "the decoded video pixel format cannot be determined");
        // The low two bits hold the size of the NAL length prefix minus one: 0xff gives 3 + 1 = 4
        // bytes. tarn_h264_kind needs it to walk the packet.
        nalLengthSize = (vp->extradata[4] & 3) + 1;
    }

    // Packets are spooled in input order, then written in the interleaving that the format's
    // timestamps expect. The spool is unlinked at once so that it never outlives the process.
    const std::string spoolPath = outPath + ".spool";
    // Opened for writing and reading, because the payloads are read back through the same stream's
    // descriptor once the name is gone.
    File spool;
    spool.f = std::fopen(spoolPath.c_str(), "w+b");
    if (!spool.f)
        return badInput(outPath, std::string("cannot create ") + spoolPath + ": " + std::strerror(errno));
    ::unlink(spoolPath.c_str());

    std::vector<Spooled> streams[2];
    int64_t last[2] = {0, 0};
    int64_t audioTicks = 0;
    int64_t spoolSize = 0;
    Progress progress(in.fmt->duration);
    const AVRational us{1, TARN_TIME_BASE};
    // A plain pointer, so every return inside the loop has to free it first.
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return badInput(inPath, "out of memory");
    for (;;) {
        r = av_read_frame(in.fmt, pkt);
        if (r == AVERROR_EOF)
            break;
        if (r < 0) {
            av_packet_free(&pkt);
            return badInput(inPath, "reading a packet: " + tarnErrorString(r));
        }
        const int s = pkt->stream_index == a ? 0 : pkt->stream_index == v ? 1 : -1;
        if (s >= 0) {
            const AVStream *st = in.fmt->streams[pkt->stream_index];
            // The fallback to pts serves only the progress display. With both missing, last[s]
            // keeps its earlier value.
            const int64_t t = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
            if (t != AV_NOPTS_VALUE)
                last[s] = av_rescale_q(t, st->time_base, us);
            if (s == 0 && pkt->duration > 0)
                audioTicks += pkt->duration;
            Spooled p;
            // A missing dts is stored as unknown and not replaced by pts, which can be later than
            // the decoding time when pictures are reordered.
            p.dts = pkt->dts != AV_NOPTS_VALUE ? av_rescale_q(pkt->dts, st->time_base, us) : kUnknown;
            p.offset = spoolSize;
            p.size = static_cast<uint32_t>(pkt->size);
            // The selected flags all lie in the low eight bits, so they fit the single stored
            // byte.
            p.flags = static_cast<uint8_t>(pkt->flags & kStoredFlags);
            p.kind = s == 0 ? TARN_KIND_AUDIO
                            : tarn_h264_kind(pkt->data, static_cast<size_t>(pkt->size), nalLengthSize,
                                             pkt->flags & AV_PKT_FLAG_KEY);
            spoolSize += pkt->size;
            // The extra byte is the flag byte stored before each payload. The test precedes the
            // write, so an oversized input stops before this packet reaches the spool.
            if (pkt->size + 1 > static_cast<int64_t>(TARN_MAX_PACKET_SIZE) ||
                spoolSize > TARN_MAX_FILE_SIZE) {
                av_packet_free(&pkt);
                return badInput(inPath, "too large: a packed file must stay below 2 GiB");
            }
            if (pkt->size > 0 && std::fwrite(pkt->data, 1, static_cast<size_t>(pkt->size), spool.f) !=
                                     static_cast<size_t>(pkt->size)) {
                av_packet_free(&pkt);
                return badInput(outPath, std::string("cannot write the spool file: ") + std::strerror(errno));
            }
            streams[s].push_back(p);
            // Timestamps need not begin at 0, so the start time is subtracted to measure progress
            // from the first moment.
            progress.at(last[s] - (in.fmt->start_time != AV_NOPTS_VALUE ? in.fmt->start_time : 0));
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // The payloads are read back with pread, which bypasses the stdio buffer, so buffered bytes
    // must reach the file first.
    if (std::fflush(spool.f) != 0)
        return badInput(outPath, std::string("cannot write the spool file: ") + std::strerror(errno));
    for (std::vector<Spooled> &list : streams)
        settleDts(&list);
    if (streams[0].empty())
        return badInput(inPath, "the audio stream holds no packets");
    // A declared video stream without packets is treated as absent, and the result is an
    // audio-only file.
    if (v >= 0 && streams[1].empty())
        v = -1;

    // Prefers the summed packet durations to the container's declared length: 431 packets of 1024
    // ticks at 1/44100 s make 10007800 us, which rounds to 10 seconds. A clip of 0.3 s would round
    // to 0 and is raised to 1.
    int64_t lengthUs = av_rescale_q(audioTicks, in.fmt->streams[a]->time_base, us);
    if (lengthUs <= 0)
        lengthUs = in.fmt->duration > 0 ? in.fmt->duration : 0;
    const int64_t seconds = std::max<int64_t>(1, (lengthUs + TARN_TIME_BASE / 2) / TARN_TIME_BASE);

    TarnHeader h;
    h.hasVideo = v >= 0;
    h.duration = static_cast<uint32_t>(std::min<int64_t>(seconds, UINT32_MAX));
    h.audioPackets = static_cast<uint32_t>(streams[0].size());
    h.sampleFormat = static_cast<uint16_t>(ap->format);
    h.audioConfig.assign(ap->extradata, ap->extradata + ap->extradata_size);
    h.channels = static_cast<uint16_t>(ap->ch_layout.nb_channels);
    h.sampleRate = static_cast<uint16_t>(ap->sample_rate);
    if (h.hasVideo) {
        const AVCodecParameters *vp = in.fmt->streams[v]->codecpar;
        h.videoPackets = static_cast<uint32_t>(streams[1].size());
        h.pixelFormat = static_cast<uint16_t>(vp->format);
        h.videoConfig.assign(vp->extradata, vp->extradata + vp->extradata_size);
        h.width = static_cast<uint16_t>(vp->width);
        h.height = static_cast<uint16_t>(vp->height);
    }

    // A video packet follows exactly the audio packets that start before it.
    std::vector<const Spooled *> order;
    std::vector<TarnMuxEntry> entries;
    size_t i = 0;
    size_t j = 0;
    const std::vector<Spooled> &audio = streams[0];
    // The conditional yields a temporary vector, a copy of streams[1] or an empty one. Binding it
    // to a const reference keeps it alive until the function returns, as the pointers in order
    // require.
    const std::vector<Spooled> &video = h.hasVideo ? streams[1] : std::vector<Spooled>();
    while (i < audio.size() || j < video.size()) {
        // On equal times video goes first. Audio at 0, 21333 and 42666 with video at 0 and 40000
        // gives V0, A0, A21333, V40000, A42666. The merge relies on both lists being
        // non-decreasing, which settleDts ensures.
        const bool takeVideo = j < video.size() && (i >= audio.size() || video[j].dts <= audio[i].dts);
        const Spooled &p = takeVideo ? video[j++] : audio[i++];
        // The pointers stay valid because neither list changes after this point. order and entries
        // grow together, so the index entry and the payload of a packet have the same position.
        order.push_back(&p);
        entries.push_back(TarnMuxEntry{p.kind, p.size + 1});
    }

    std::vector<uint8_t> head;
    std::string why;
    if (tarn_write_header(h, entries, &head, &why) < 0)
        return badInput(inPath, "cannot pack: " + why);

    // The output is created only after the header was accepted, so a refused input leaves an
    // existing file at this path untouched.
    File out;
    out.f = std::fopen(outPath.c_str(), "wb");
    if (!out.f)
        return badInput(outPath, std::string("cannot create the output: ") + std::strerror(errno));
    bool ok = std::fwrite(head.data(), 1, head.size(), out.f) == head.size();
    std::vector<uint8_t> buf;
    for (const Spooled *p : order) {
        if (!ok)
            break;
        buf.resize(static_cast<size_t>(p->size) + 1);
        buf[0] = p->flags;
        // pread takes its own offset, so packets can be fetched in merged order without moving a
        // file position. A short read or write ends the copy.
        ok = ::pread(fileno(spool.f), buf.data() + 1, p->size, p->offset) == static_cast<ssize_t>(p->size) &&
             std::fwrite(buf.data(), 1, buf.size(), out.f) == buf.size();
    }
    ok = ok && std::fflush(out.f) == 0;
    // Saved at once, because fclose and remove may change errno before the message is built.
    const int err = errno;
    std::fclose(out.f);
    // Cleared so that the destructor does not close the stream a second time.
    out.f = nullptr;
    if (!ok) {
        // A partly written file is removed, so that it cannot be taken for a finished one.
        std::remove(outPath.c_str());
        return badInput(outPath, std::string("cannot write the output: ") + std::strerror(err));
    }
    return Ok;
}

} // namespace cli
