/*
 * Parses a container made of a header, a packet index and then the packets' bytes back to back.
 * tarn_read_header turns the index into entries in file order, works out a timestamp and byte
 * offset for each, and lists the audio, video and seek-point numbers separately. ctx->next is the
 * shared cursor into that order: tarn_read_packet delivers the entry there and advances it, while
 * tarn_read_seek only picks a new value and leaves moving the input to the next read. Bytes come
 * through TarnInput, which buffers small reads and passes large ones straight on.
 */
#include "tarn_demux.h"

#include <algorithm>
#include <cstring>

int64_t TarnInput::seek(int64_t offset)
{
    // The end of the buffer counts as inside: the source stands exactly there, so the next read
    // simply refills. Until the first successful seek the source's position is unknown, so that
    // seek must reach it.
    if (m_placed && offset >= m_bufStart && offset <= m_bufStart + static_cast<int64_t>(m_bufLen)) {
        m_bufPos = static_cast<size_t>(offset - m_bufStart);
        return offset;
    }
    const int64_t r = m_source.seek(offset);
    if (r < 0)
        return r;
    m_placed = true;
    m_bufStart = r;
    m_bufLen = 0;
    m_bufPos = 0;
    return r;
}

int TarnInput::read(uint8_t *dst, int size)
{
    int done = 0;
    int error = 0;
    m_eof = false;
    while (done < size) {
        if (m_bufPos < m_bufLen) {
            const size_t n = std::min(m_bufLen - m_bufPos, static_cast<size_t>(size - done));
            std::memcpy(dst + done, m_buf.data() + m_bufPos, n);
            m_bufPos += n;
            done += static_cast<int>(n);
            continue;
        }
        const int64_t here = tell();
        const int want = size - done;
        int r;
        // A request at least as large as the buffer goes directly to the destination. With 1000
        // bytes buffered and 40000 wanted, 1000 are copied and the other 39000 skip the buffer.
        if (static_cast<size_t>(want) >= m_buf.size()) {
            r = m_source.read(dst + done, want);
            if (r > 0) {
                done += r;
                // Moves the emptied buffer past the delivered bytes, so that tell() stays equal to
                // the source's position.
                m_bufStart = here + r;
                m_bufLen = 0;
                m_bufPos = 0;
            }
        } else {
            r = m_source.read(m_buf.data(), static_cast<int>(m_buf.size()));
            if (r > 0) {
                m_bufStart = here;
                m_bufLen = static_cast<size_t>(r);
                m_bufPos = 0;
            }
        }
        if (r <= 0) {
            error = r;
            break;
        }
    }
    if (done < size)
        m_eof = true;
    // An error after some bytes is not reported here; the caller sees a short count, and its next
    // read asks the source again.
    return done == 0 && error < 0 ? error : done;
}

namespace {

// Reads header fields without a check after each one: the end of input and the first error are
// remembered, so the parser can test once after a group of fields.
class HeaderReader
{
public:
    explicit HeaderReader(TarnInput &in) : m_in(in) {}

    bool ended() const { return m_ended; }
    int error() const { return m_error; }

    // Big-endian, at most 4 bytes wide: the bytes 01 02 give 258.
    uint32_t be(int width)
    {
        uint8_t b[4] = {};
        bytes(b, width);
        uint32_t v = 0;
        for (int i = 0; i < width; ++i)
            v = v << 8 | b[i];
        return v;
    }
    void bytes(uint8_t *dst, int n)
    {
        if (n <= 0)
            return;
        const int r = m_in.read(dst, n);
        if (r < 0 && m_error == 0)
            m_error = r;
        if (r < n) {
            // Missing bytes become zeros, so a cut-off length field never holds leftover data; r
            // may be negative, hence the max.
            std::memset(dst + std::max(r, 0), 0, static_cast<size_t>(n - std::max(r, 0)));
            m_ended = true;
        }
    }

private:
    TarnInput &m_in;
    bool m_ended = false;
    int m_error = 0;
};

int sizeFieldWidth(uint8_t descriptor)
{
    // The upper four bits give the width of the size field: 0x21 means 2 bytes, while 0x01 and
    // 0x51 both mean 4.
    const int code = descriptor >> 4;
    return code >= 1 && code <= 3 ? code : 4;
}

int fail(TarnDemuxContext *ctx, int code, const char *what)
{
    // Closing leaves ctx->error alone; dropping the index makes a later read report end of file
    // instead of using half-built entries.
    tarn_read_close(ctx);
    ctx->error = what;
    return code;
}

int ended(TarnDemuxContext *ctx, const HeaderReader &r, const char *what)
{
    // A source error takes precedence over the plain end of input.
    return fail(ctx, r.error() < 0 ? r.error() : TARN_ERROR_EXIT, what);
}

} // namespace

int tarn_probe(const uint8_t *buf, size_t size)
{
    return size >= 4 && std::memcmp(buf, TARN_MAGIC, 4) == 0 ? TARN_PROBE_SCORE_MAX : 0;
}

int tarn_read_header(TarnDemuxContext *ctx)
{
    tarn_read_close(ctx);
    ctx->error.clear();
    const int64_t start = ctx->input.seek(0);
    if (start < 0)
        return fail(ctx, static_cast<int>(start), "cannot reposition the input to its start");
    if (start != 0)
        return fail(ctx, -1, "cannot reposition the input to its start");

    HeaderReader r(ctx->input);
    TarnHeader &h = ctx->header;
    h = TarnHeader();
    uint8_t magic[4];
    r.bytes(magic, 4);
    h.reserved = static_cast<uint8_t>(r.be(1));
    h.hasVideo = r.be(1) != 0;
    h.duration = r.be(4);
    h.audioPackets = r.be(4);
    h.sampleFormat = static_cast<uint16_t>(r.be(2));
    h.audioConfig.resize(r.be(2));
    r.bytes(h.audioConfig.data(), static_cast<int>(h.audioConfig.size()));
    h.channels = static_cast<uint16_t>(r.be(2));
    h.sampleRate = static_cast<uint16_t>(r.be(2));
    if (h.hasVideo) {
        h.videoPackets = r.be(4);
        h.pixelFormat = static_cast<uint16_t>(r.be(2));
        h.videoConfig.resize(r.be(2));
        r.bytes(h.videoConfig.data(), static_cast<int>(h.videoConfig.size()));
        h.width = static_cast<uint16_t>(r.be(2));
        h.height = static_cast<uint16_t>(r.be(2));
    }
    if (r.ended())
        return ended(ctx, r, "the input ends inside the header");
    if (h.duration == 0)
        return fail(ctx, TARN_ERROR_INVALIDDATA, "the duration is 0");
    if (h.audioPackets == 0)
        return fail(ctx, TARN_ERROR_INVALIDDATA, "the audio packet count is 0");
    // Added in 64 bits, since two 32-bit counts could wrap around.
    const uint64_t declared = uint64_t(h.audioPackets) + h.videoPackets;
    if (declared >= TARN_MAX_ENTRIES)
        return fail(ctx, TARN_ERROR_INVALIDDATA, "the packet counts exceed what a file below 2 GiB can hold");

    ctx->reserved = h.reserved;
    ctx->hasVideo = h.hasVideo ? 1 : 0;
    // Both divisions round down. For 4350 packets in 100 seconds, the packet duration is 22988
    // microseconds and the window is 43 * 5 = 215.
    ctx->packetDuration = int64_t(h.duration) * TARN_TIME_BASE / h.audioPackets;
    ctx->seekWindow = int64_t(h.audioPackets / h.duration) * 5;
    if (ctx->packetDuration == 0)
        return fail(ctx, TARN_ERROR_INVALIDDATA, "more audio packets than microseconds of duration");

    // Entries are stored only as bytes arrive, so a huge declared count costs nothing until its bytes
    // are really there; the loop ends at the first short read.
    int64_t audioTime = 0;
    for (uint64_t j = 0; j < declared; ++j) {
        const auto descriptor = static_cast<uint8_t>(r.be(1));
        const uint32_t size = r.be(sizeFieldWidth(descriptor));
        // Checked before the values are used, because a short read has filled them with zeros.
        if (r.ended())
            return ended(ctx, r, "the input ends inside the packet index");
        const uint8_t kind = descriptor & 0x0f;
        if (kind > TARN_KIND_VIDEO_KEY)
            return fail(ctx, TARN_ERROR_INVALIDDATA, "an index entry has an unknown packet kind");
        const bool isAudio = kind == TARN_KIND_AUDIO;
        // An entry beyond its kind's declared count is read but not stored, so it gets no number
        // and adds nothing to the offsets below.
        if (isAudio ? ctx->audio.size() >= h.audioPackets : ctx->video.size() >= h.videoPackets)
            continue;
        if (size == 0)
            return fail(ctx, TARN_ERROR_INVALIDDATA, "an index entry has a packet size of 0");
        if (size > TARN_MAX_PACKET_SIZE)
            return fail(ctx, TARN_ERROR_INVALIDDATA, "an index entry has a packet size of 1 GiB or more");
        TarnIndexEntry e;
        // Only audio advances the clock, so a video entry takes the time of the next audio packet.
        // With a packet duration of 20000, the order audio, video, video, audio gives 0, 20000,
        // 20000, 20000.
        e.timestamp = audioTime;
        e.size = size;
        e.kind = kind;
        e.number = static_cast<int32_t>(ctx->order.size());
        (isAudio ? ctx->audio : ctx->video).push_back(e.number);
        if (kind == TARN_KIND_SEEK_POINT)
            ctx->seekPoints.push_back(e.number);
        ctx->order.push_back(e);
        if (isAudio)
            audioTime += ctx->packetDuration;
    }

    ctx->total = static_cast<int>(ctx->order.size());
    ctx->dataOffset = ctx->input.tell();
    int64_t offset = ctx->dataOffset;
    // Offsets need a second pass, because the data begins only where the index ends.
    for (TarnIndexEntry &e : ctx->order) {
        e.pos = offset;
        offset += e.size;
        if (offset > TARN_MAX_FILE_SIZE)
            return fail(ctx, TARN_ERROR_INVALIDDATA, "the packet data would reach beyond 2 GiB");
    }
    ctx->next = 0;
    return 0;
}

int tarn_read_packet(TarnDemuxContext *ctx, TarnPacket *pkt)
{
    if (ctx->next < 0 || ctx->next >= ctx->total)
        return TARN_ERROR_EOF;
    const TarnIndexEntry &e = ctx->order[static_cast<size_t>(ctx->next)];
    // Reading in order needs no seek. After a partial read the input stands inside the packet, and
    // this brings it back to the packet's start.
    if (ctx->input.tell() != e.pos) {
        const int64_t r = ctx->input.seek(e.pos);
        if (r < 0)
            return static_cast<int>(r);
        if (r != e.pos)
            return -1;
    }

    // Grown chunk by chunk as bytes arrive, so a size that the input cannot back is never allocated.
    constexpr uint32_t kChunk = 1u << 20;
    uint32_t got = 0;
    int last = 0;
    while (got < e.size) {
        const uint32_t want = std::min(e.size - got, kChunk);
        // The buffer is reused between calls and only grows here; the resize after the loop trims
        // what a larger earlier packet left.
        if (pkt->data.size() < got + want)
            pkt->data.resize(got + want);
        last = ctx->input.read(pkt->data.data() + got, static_cast<int>(want));
        if (last <= 0)
            break;
        got += static_cast<uint32_t>(last);
        if (static_cast<uint32_t>(last) < want)
            break;
    }
    if (got < e.size) {
        if (got > 0)
            return TARN_ERROR_EAGAIN;
        return last < 0 ? last : TARN_ERROR_EOF;
    }
    pkt->data.resize(e.size);

    // Advanced only once the whole packet is there, so every failure above leaves the same packet
    // next.
    ++ctx->next;
    pkt->stream = e.kind == TARN_KIND_AUDIO ? 0 : 1;
    pkt->kind = e.kind;
    // The first byte exists because the header reader refuses entries of size 0.
    pkt->flags = pkt->data[0] | (e.kind == TARN_KIND_VIDEO ? 0 : TARN_PKT_FLAG_KEY);
    pkt->timestamp = e.timestamp;
    pkt->pos = e.pos;
    pkt->number = e.number;
    return 0;
}

int tarn_read_seek(TarnDemuxContext *ctx, int /*streamIndex*/, int64_t timestamp, int flags)
{
    const int64_t total = ctx->total;
    if (ctx->packetDuration <= 0)
        return 0;
    // Number of the audio packet that covers the target; negative targets count as 0.
    const int64_t q = std::max<int64_t>(timestamp, 0) / ctx->packetDuration;
    // Without video, audio numbers and file-order numbers are the same, and any packet will do as
    // a target.
    if (!ctx->hasVideo) {
        ctx->next = static_cast<int>(std::min(q, total));
        return 0;
    }

    // A target past the stored audio entries stands for the end of the file.
    const int64_t idx =
        q < static_cast<int64_t>(ctx->audio.size()) ? ctx->audio[static_cast<size_t>(q)] : total;
    const auto &sp = ctx->seekPoints;
    const auto after = std::upper_bound(sp.begin(), sp.end(), idx);
    // c is the last seek point at or before idx, or -1 if there is none; i below is the first at
    // or after it, or total. With seek points 0, 300 and 600 and idx 350, c is 300 and i is 600.
    const int64_t c = after == sp.begin() ? -1 : *(after - 1);
    const auto atOrAfter = std::lower_bound(sp.begin(), sp.end(), idx);
    const int64_t i = idx >= total ? idx : (atOrAfter == sp.end() ? total : *atOrAfter);
    const int64_t w = ctx->seekWindow;
    const int64_t cur = ctx->next;

    int64_t choice;
    // Forward takes c only if it lies more than the window ahead of the current packet. With c
    // 300, i 600 and a window of 215, starting from 50 gives 300, but starting from 100 gives 600.
    // Backward mirrors this, taking i only if it lies more than the window behind. Otherwise the
    // nearer one wins, and a tie goes to i.
    if (flags == TARN_SEEK_FORWARD)
        choice = cur + w < c ? c : i;
    else if (flags == TARN_SEEK_BACKWARD)
        choice = i < cur - w ? i : c;
    else
        choice = idx - c < i - idx ? c : i;
    if (choice < 0)
        choice = i;
    // A choice among the last 100 packets falls back to the earlier seek point: with 1000 packets,
    // 950 is replaced by c.
    if (total >= 100 && choice > total - 100)
        choice = c;
    // If that fallback found no seek point, c is -1 and the position becomes the end of the file.
    ctx->next = static_cast<int>(choice < 0 ? total : std::min(choice, total));
    return 0;
}

int tarn_read_close(TarnDemuxContext *ctx)
{
    // Header, error text and packet duration stay as they were; with total and next both 0, a read
    // reports end of file.
    ctx->order = {};
    ctx->audio = {};
    ctx->video = {};
    ctx->seekPoints = {};
    ctx->total = 0;
    ctx->next = 0;
    return 0;
}
