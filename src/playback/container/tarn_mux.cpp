/*
 * Builds the bytes that precede the packet data in a packed file, and sorts H.264 packets into the
 * kinds those bytes record. The header writer checks its input before it touches the output, then
 * appends the header fields and one index record per entry. The total size is known only after
 * that, so the last check can still fail and then empties the output. Errors come back as a code,
 * with the reason in an optional string.
 */
#include "tarn_mux.h"

namespace {

// Writes the most significant byte first: put(out, 300, 2) appends 0x01, 0x2C. Higher bits that do
// not fit the width are dropped silently, so callers must check ranges beforehand.
void put(std::vector<uint8_t> *out, uint32_t v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int invalid(std::string *error, const char *what)
{
    if (error)
        *error = what;
    return TARN_ERROR_EINVAL;
}

} // namespace

int tarn_size_code(uint32_t size)
{
    if (size < (1u << 8))
        return 1;
    if (size < (1u << 16))
        return 2;
    if (size < (1u << 24))
        return 3;
    return 4;
}

int tarn_write_header(const TarnHeader &h, const std::vector<TarnMuxEntry> &entries,
                      std::vector<uint8_t> *out, std::string *error)
{
    if (h.duration == 0)
        return invalid(error, "the duration must be at least 1 second");
    if (h.audioPackets == 0)
        return invalid(error, "there must be at least one audio packet");
    // Keeps the average packet spacing at one microsecond or more. The product needs 64 bits,
    // since 4295 seconds in microseconds already exceeds 32.
    if (int64_t(h.duration) * TARN_TIME_BASE < h.audioPackets)
        return invalid(error, "more audio packets than microseconds of duration");
    // Both lengths go into two-byte fields, where put would cut a larger value.
    if (h.audioConfig.size() > 0xffff || h.videoConfig.size() > 0xffff)
        return invalid(error, "a decoder configuration is longer than 65535 bytes");
    if (!h.hasVideo && h.videoPackets != 0)
        return invalid(error, "video packets without a video stream");
    uint64_t audio = 0;
    uint64_t video = 0;
    int64_t dataSize = 0;
    for (const TarnMuxEntry &e : entries) {
        if (e.kind > TARN_KIND_VIDEO_KEY)
            return invalid(error, "unknown packet kind");
        if (e.size == 0 || e.size > TARN_MAX_PACKET_SIZE)
            return invalid(error, "a packet is 1 GiB or larger");
        (e.kind == TARN_KIND_AUDIO ? audio : video) += 1;
        dataSize += e.size;
    }
    if (audio != h.audioPackets || video != h.videoPackets)
        return invalid(error, "the packet counts do not match the packets");

    out->clear();
    for (char c : TARN_MAGIC)
        out->push_back(static_cast<uint8_t>(c));
    put(out, h.reserved, 1);
    put(out, h.hasVideo ? 1 : 0, 1);
    put(out, h.duration, 4);
    put(out, h.audioPackets, 4);
    put(out, h.sampleFormat, 2);
    put(out, static_cast<uint32_t>(h.audioConfig.size()), 2);
    out->insert(out->end(), h.audioConfig.begin(), h.audioConfig.end());
    put(out, h.channels, 2);
    put(out, h.sampleRate, 2);
    if (h.hasVideo) {
        put(out, h.videoPackets, 4);
        put(out, h.pixelFormat, 2);
        put(out, static_cast<uint32_t>(h.videoConfig.size()), 2);
        out->insert(out->end(), h.videoConfig.begin(), h.videoConfig.end());
        put(out, h.width, 2);
        put(out, h.height, 2);
    }
    for (const TarnMuxEntry &e : entries) {
        const int code = tarn_size_code(e.size);
        // High four bits hold the width code, low four the kind: a 300-byte seek point gives 0x22,
        // then 0x01, 0x2C.
        put(out, static_cast<uint32_t>(code << 4 | e.kind), 1);
        put(out, e.size, code);
    }
    if (static_cast<int64_t>(out->size()) + dataSize > TARN_MAX_FILE_SIZE) {
        out->clear();
        return invalid(error, "the packed file would be 2 GiB or larger");
    }
    return 0;
}

TarnKind tarn_h264_kind(const uint8_t *data, size_t size, int nalLengthSize, bool containerKey)
{
    size_t pos = 0;
    // At least one byte must follow the length field. pos never passes size, so the subtraction
    // cannot wrap.
    while (nalLengthSize >= 1 && nalLengthSize <= 4 && size - pos > static_cast<size_t>(nalLengthSize)) {
        size_t len = 0;
        for (int i = 0; i < nalLengthSize; ++i)
            len = len << 8 | data[pos + i];
        pos += static_cast<size_t>(nalLengthSize);
        // An empty or overlong unit ends the scan, and the container's key mark then decides.
        if (len == 0 || len > size - pos)
            break;
        if ((data[pos] & 0x1f) == 5)
            return TARN_KIND_SEEK_POINT;
        pos += len;
    }
    return containerKey ? TARN_KIND_VIDEO_KEY : TARN_KIND_VIDEO;
}
