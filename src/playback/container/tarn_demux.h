#pragma once

#include "tarn_format.h"
#include "tarn_source.h"

#include <cstdint>
#include <string>
#include <vector>

// Buffered sequential reading over a TarnSource, with the position kept here so that a reposition
// within the buffered bytes costs nothing. Nothing is sticky: after a short read the next read asks
// the source again, so a source that grows (a file being fetched) delivers its new bytes.
class TarnInput
{
public:
    explicit TarnInput(TarnSource &source) : m_source(source) {}

    int64_t tell() const { return m_bufStart + static_cast<int64_t>(m_bufPos); }
    // Returns the new position or a negative error code of the source.
    int64_t seek(int64_t offset);
    // Reads up to size bytes; fewer only at the end of the input or on an error. Returns the number
    // read, or the source's negative error code when nothing was read.
    int read(uint8_t *dst, int size);
    // Whether the last read came up short.
    bool eof() const { return m_eof; }

private:
    static constexpr size_t kBufferSize = 32768;

    TarnSource &m_source;
    std::vector<uint8_t> m_buf = std::vector<uint8_t>(kBufferSize);
    int64_t m_bufStart = 0; // input offset of m_buf[0]; the source stands at m_bufStart + m_bufLen
    size_t m_bufLen = 0;
    size_t m_bufPos = 0;
    bool m_eof = false;
    bool m_placed = false; // the source's position is known: it has been repositioned through us
};

// One delivered packet. data holds the stored packet: the flag byte, then the payload.
struct TarnPacket
{
    std::vector<uint8_t> data;
    int stream = 0;        // 0 audio, 1 video
    int kind = 0;          // TarnKind
    int flags = 0;         // the flag byte, plus TARN_PKT_FLAG_KEY unless kind is 1
    int64_t timestamp = 0; // presentation and decoding timestamp, microseconds
    int64_t pos = 0;       // byte offset of the stored packet
    int number = 0;        // file-order number

    const uint8_t *payload() const { return data.data() + 1; }
    size_t payloadSize() const { return data.empty() ? 0 : data.size() - 1; }
};

// The reader's state for one open file. It borrows the source, which must outlive it.
// Built by tarn_read_header; tarn_read_packet and tarn_read_seek then run on one thread only.
struct TarnDemuxContext
{
    explicit TarnDemuxContext(TarnSource &source) : input(source) {}

    TarnInput input;
    TarnHeader header;
    std::vector<TarnIndexEntry> order; // stored entries in file order
    std::vector<int32_t> audio;        // order numbers of the audio entries, in order
    std::vector<int32_t> video;        // order numbers of the video entries, in order
    std::vector<int32_t> seekPoints;   // order numbers of the kind-2 entries, ascending
    int reserved = 0;                  // the header byte at offset 4
    int hasVideo = 0;
    int total = 0;              // number of stored entries
    int next = 0;               // file-order number of the next packet to deliver; may be set by the owner
    int64_t packetDuration = 0; // D, microseconds
    int64_t seekWindow = 0;     // floor(Na / duration) * 5, audio packets
    int64_t dataOffset = 0;     // offset of the first stored packet
    std::string error;          // why the last call failed, for messages
};

// TARN_PROBE_SCORE_MAX when the buffer starts with "mp4s", else 0.
int tarn_probe(const uint8_t *buf, size_t size);
// Reads the header and the index from offset 0. Returns 0, TARN_ERROR_EXIT when the input ends inside
// the header or the index, TARN_ERROR_INVALIDDATA for values the format does not allow, or a negative
// code of the source.
int tarn_read_header(TarnDemuxContext *ctx);
// Delivers packet ctx->next. Returns 0; TARN_ERROR_EOF after the last packet or when none of the
// packet's bytes are present; TARN_ERROR_EAGAIN when only part of them are (next is unchanged, so the
// same packet is read again); a negative code of the source; or -1 when repositioning lands elsewhere.
int tarn_read_packet(TarnDemuxContext *ctx, TarnPacket *pkt);
// Sets ctx->next for a target in microseconds. flags: TARN_SEEK_NEAREST, _BACKWARD or _FORWARD.
// The stream index is ignored. Returns 0. next == total means the next read reports end of file.
int tarn_read_seek(TarnDemuxContext *ctx, int streamIndex, int64_t timestamp, int flags);
// Frees the index. Returns 0.
int tarn_read_close(TarnDemuxContext *ctx);
