#pragma once

#include <cerrno>
#include <cstdint>
#include <vector>

// Packed media files (".tarn"): shared constants and types of the reader and the writer.
// Plain C++17, no FFmpeg: the error codes equal FFmpeg's values (checked in tarn_av.cpp).

constexpr int tarnErrorTag(char a, char b, char c, char d)
{
    return -static_cast<int>(static_cast<uint32_t>(static_cast<uint8_t>(a)) |
                             static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

constexpr int TARN_ERROR_EOF = tarnErrorTag('E', 'O', 'F', ' ');         // AVERROR_EOF
constexpr int TARN_ERROR_EXIT = tarnErrorTag('E', 'X', 'I', 'T');        // AVERROR_EXIT
constexpr int TARN_ERROR_INVALIDDATA = tarnErrorTag('I', 'N', 'D', 'A'); // AVERROR_INVALIDDATA
constexpr int TARN_ERROR_EAGAIN = -EAGAIN;                               // AVERROR(EAGAIN)
constexpr int TARN_ERROR_ENOMEM = -ENOMEM;                               // AVERROR(ENOMEM)
constexpr int TARN_ERROR_EINVAL = -EINVAL;                               // AVERROR(EINVAL)

constexpr int TARN_PROBE_SCORE_MAX = 100;
constexpr char TARN_MAGIC[4] = {'m', 'p', '4', 's'};

// Seek flags of tarn_read_seek: backward equals AVSEEK_FLAG_BACKWARD; forward is our own.
constexpr int TARN_SEEK_NEAREST = 0;
constexpr int TARN_SEEK_BACKWARD = 1;
constexpr int TARN_SEEK_FORWARD = 16;

constexpr int TARN_PKT_FLAG_KEY = 1; // AV_PKT_FLAG_KEY

enum TarnKind : uint8_t
{
    TARN_KIND_AUDIO = 0,
    TARN_KIND_VIDEO = 1,      // ordinary video packet
    TARN_KIND_SEEK_POINT = 2, // video seek point, delivered as key
    TARN_KIND_VIDEO_KEY = 3,  // delivered as key, never a seek point
};

// Stored packet sizes (flag byte included) lie in [1, TARN_MAX_PACKET_SIZE].
constexpr uint32_t TARN_MAX_PACKET_SIZE = (1u << 30) - 1;
// Every stored byte lies below 2 GiB: offsets are compared as signed 32-bit values.
constexpr int64_t TARN_MAX_FILE_SIZE = INT32_MAX;
// An index entry takes at least two bytes, so a file below 2 GiB holds fewer entries than this.
constexpr uint32_t TARN_MAX_ENTRIES = 1u << 30;

constexpr int TARN_TIME_BASE = 1000000; // timestamps and durations are in microseconds

// The header fields in file order. Sample and pixel formats are the decoding library's numbers.
struct TarnHeader
{
    uint8_t reserved = 0;
    bool hasVideo = false;
    uint32_t duration = 0;     // whole seconds
    uint32_t audioPackets = 0; // Na as declared
    uint16_t sampleFormat = 0;
    std::vector<uint8_t> audioConfig; // AAC decoder configuration
    uint16_t channels = 0;
    uint16_t sampleRate = 0;   // Hz
    uint32_t videoPackets = 0; // Nv as declared; 0 without video
    uint16_t pixelFormat = 0;
    std::vector<uint8_t> videoConfig; // H.264 decoder configuration record (avcC)
    uint16_t width = 0;
    uint16_t height = 0;
};

// One stored packet, derived from the index alone.
struct TarnIndexEntry
{
    int64_t pos = 0;       // byte offset of the stored packet (its flag byte)
    int64_t timestamp = 0; // microseconds: D times the audio packets before it in file order
    uint32_t size = 0;     // stored size, flag byte included
    uint8_t kind = 0;      // TarnKind
    int32_t number = 0;    // file-order number among stored entries (the delivery order)
};
