/*
 * Wraps the packed-media reader in libavformat structures. open() probes the source, has the
 * reader parse header and index into m_ctx, then copies the result into m_fmt as streams and index
 * entries; a failure on the way closes everything through fail(). From then on readPacket() and
 * seek() work on m_ctx, while the index queries look only at m_fmt. A closed object still answers:
 * reads report end of file, seeks return 0 and index queries find nothing.
 */
#include "tarn_av.h"

#include <climits>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

// The reader's codes and flags pass through this class untranslated, so they must equal the
// library's.
static_assert(TARN_ERROR_EOF == AVERROR_EOF);
static_assert(TARN_ERROR_EXIT == AVERROR_EXIT);
static_assert(TARN_ERROR_INVALIDDATA == AVERROR_INVALIDDATA);
static_assert(TARN_ERROR_EAGAIN == AVERROR(EAGAIN));
static_assert(TARN_ERROR_ENOMEM == AVERROR(ENOMEM));
static_assert(TARN_SEEK_BACKWARD == AVSEEK_FLAG_BACKWARD);
static_assert(TARN_PKT_FLAG_KEY == AV_PKT_FLAG_KEY);

TarnAVDemuxer::~TarnAVDemuxer()
{
    close();
}

void TarnAVDemuxer::close()
{
    if (m_ctx)
        tarn_read_close(m_ctx.get());
    m_ctx.reset();
    // Also frees the streams with their extradata and index entries; a null context is accepted.
    avformat_free_context(m_fmt);
    m_fmt = nullptr;
}

int TarnAVDemuxer::fail(int code, const std::string &what)
{
    // Copied before close(), because the text may be m_ctx->error, which close() destroys.
    m_error = what;
    close();
    return code;
}

int TarnAVDemuxer::open(TarnSource &source)
{
    close();
    m_error.clear();
    uint8_t probe[4];
    int have = 0;
    const int64_t start = source.seek(0);
    if (start < 0)
        return fail(static_cast<int>(start), "cannot reposition the input to its start");
    // A source may deliver fewer bytes than asked, so the loop goes on until four have arrived or
    // the input ends; the probe refuses anything shorter.
    while (have < 4) {
        const int r = source.read(probe + have, 4 - have);
        if (r < 0)
            return fail(r, "cannot read the input");
        if (r == 0)
            break;
        have += r;
    }
    if (tarn_probe(probe, static_cast<size_t>(have)) == 0)
        return fail(AVERROR_INVALIDDATA, "not a packed media file");

    // The probe has moved the source; tarn_read_header seeks back to 0 itself.
    m_ctx = std::make_unique<TarnDemuxContext>(source);
    const int r = tarn_read_header(m_ctx.get());
    if (r < 0)
        return fail(r, m_ctx->error);
    return buildStreams();
}

static int setExtradata(AVCodecParameters *par, const std::vector<uint8_t> &bytes)
{
    // The library's allocator is required because the codec parameters own this block and free it.
    // Decoders may read past the end of the data, hence the zeroed padding, which extradata_size
    // leaves out.
    par->extradata = static_cast<uint8_t *>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return AVERROR(ENOMEM);
    if (!bytes.empty())
        std::memcpy(par->extradata, bytes.data(), bytes.size());
    par->extradata_size = static_cast<int>(bytes.size());
    return 0;
}

static AVRational packetRate(uint32_t packets, uint32_t seconds)
{
    AVRational r{0, 1};
    // Reduces the fraction: 4310 packets in 100 seconds become 431/10. The header reader has
    // already refused a duration of 0.
    av_reduce(&r.num, &r.den, packets, seconds, INT_MAX);
    return r;
}

int TarnAVDemuxer::buildStreams()
{
    const TarnHeader &h = m_ctx->header;
    m_fmt = avformat_alloc_context();
    if (!m_fmt)
        return fail(AVERROR(ENOMEM), "out of memory");
    const int64_t duration = int64_t(h.duration) * TARN_TIME_BASE;
    m_fmt->start_time = 0;
    m_fmt->duration = duration;

    // Audio is created first, so it is stream 0 even when there is no video; packets and index
    // entries rely on that numbering.
    for (int s = 0; s < (h.hasVideo ? 2 : 1); ++s) {
        AVStream *st = avformat_new_stream(m_fmt, nullptr);
        if (!st)
            return fail(AVERROR(ENOMEM), "out of memory");
        const bool audio = s == 0;
        st->id = s;
        st->time_base = AVRational{1, TARN_TIME_BASE};
        st->start_time = 0;
        st->duration = duration;
        st->avg_frame_rate = packetRate(audio ? h.audioPackets : h.videoPackets, h.duration);
        st->r_frame_rate = st->avg_frame_rate;
        AVCodecParameters *par = st->codecpar;
        if (audio) {
            par->codec_type = AVMEDIA_TYPE_AUDIO;
            par->codec_id = AV_CODEC_ID_AAC;
            par->codec_tag = MKTAG('m', 'p', '4', 'a');
            par->format = h.sampleFormat;
            av_channel_layout_default(&par->ch_layout, h.channels);
            par->sample_rate = h.sampleRate;
        } else {
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_H264;
            par->codec_tag = MKTAG('a', 'v', 'c', '1');
            par->format = h.pixelFormat;
            par->width = h.width;
            par->height = h.height;
        }
        if (setExtradata(par, audio ? h.audioConfig : h.videoConfig) < 0)
            return fail(AVERROR(ENOMEM), "out of memory");
    }

    // The fifth argument becomes min_distance, which carries the file-order number for audio and 0
    // for video. Sizes fit the library's 30-bit field because the header reader refuses packets of
    // 1 GiB or more.
    for (const TarnIndexEntry &e : m_ctx->order) {
        const bool audio = e.kind == TARN_KIND_AUDIO;
        const int r = av_add_index_entry(m_fmt->streams[audio ? 0 : 1], e.pos, e.timestamp,
                                         static_cast<int>(e.size), audio ? e.number : 0, e.kind);
        if (r < 0)
            return fail(AVERROR(ENOMEM), "cannot build the packet index");
    }
    return 0;
}

AVStream *TarnAVDemuxer::stream(int index) const
{
    return index >= 0 && index < streamCount() ? m_fmt->streams[index] : nullptr;
}

int TarnAVDemuxer::readPacket(AVPacket *pkt)
{
    av_packet_unref(pkt);
    if (!m_ctx)
        return AVERROR_EOF;
    const int r = tarn_read_packet(m_ctx.get(), &m_packet);
    if (r < 0)
        return r;
    // The stored packet's leading flag byte is left out: 500 stored bytes give a 499-byte
    // AVPacket, and a lone flag byte gives an empty one.
    const int size = static_cast<int>(m_packet.payloadSize());
    if (av_new_packet(pkt, size) < 0)
        return AVERROR(ENOMEM);
    if (size > 0)
        std::memcpy(pkt->data, m_packet.payload(), static_cast<size_t>(size));
    pkt->stream_index = m_packet.stream;
    pkt->flags = m_packet.flags;
    pkt->pts = m_packet.timestamp;
    pkt->dts = m_packet.timestamp;
    pkt->pos = m_packet.pos;
    pkt->time_base = AVRational{1, TARN_TIME_BASE};
    return 0;
}

int TarnAVDemuxer::seek(int streamIndex, int64_t timestamp, int flags)
{
    return m_ctx ? tarn_read_seek(m_ctx.get(), streamIndex, timestamp, flags) : 0;
}

int TarnAVDemuxer::indexEntryCount(int streamIndex) const
{
    AVStream *st = stream(streamIndex);
    return st ? avformat_index_get_entries_count(st) : 0;
}

// The entry belongs to the format context, so the pointer must not be used after close().
const AVIndexEntry *TarnAVDemuxer::indexEntry(int streamIndex, int n) const
{
    AVStream *st = stream(streamIndex);
    return st ? avformat_index_get_entry(st, n) : nullptr;
}

int TarnAVDemuxer::indexSearchTimestamp(int streamIndex, int64_t timestamp, int flags) const
{
    // -1 means either no such stream or no matching entry.
    AVStream *st = stream(streamIndex);
    return st ? av_index_search_timestamp(st, timestamp, flags) : -1;
}

std::string tarnErrorString(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}
