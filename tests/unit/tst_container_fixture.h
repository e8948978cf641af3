#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds packed media bytes field by field, independently of the library's writer, so that the
// tests pin the byte layout rather than whatever the writer and the reader agree on.
struct TarnFixture
{
    uint8_t reserved = 0x5a;
    uint8_t videoFlag = 0;
    uint32_t duration = 1;
    uint32_t audioPackets = 0;
    uint16_t sampleFormat = 8;
    std::vector<uint8_t> audioConfig{0x12, 0x10};
    uint16_t channels = 2;
    uint16_t sampleRate = 44100;
    uint32_t videoPackets = 0;
    uint16_t pixelFormat = 0;
    std::vector<uint8_t> videoConfig{0x01, 0x64, 0x00, 0x0d, 0xff};
    uint16_t width = 320;
    uint16_t height = 240;
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;

    static void put(std::vector<uint8_t> *out, uint64_t v, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static int fieldWidth(uint8_t descriptor)
    {
        const int code = descriptor >> 4;
        return code >= 1 && code <= 3 ? code : 4;
    }
    // An index entry with the size field of the width its descriptor names.
    void entry(uint8_t descriptor, uint64_t size)
    {
        index.push_back(descriptor);
        put(&index, size, fieldWidth(descriptor));
    }
    // A stored packet of size bytes: the flag byte, then a payload that identifies the packet.
    void packet(uint8_t flag, uint32_t size, uint8_t tag)
    {
        data.push_back(flag);
        for (uint32_t i = 1; i < size; ++i)
            data.push_back(static_cast<uint8_t>(tag * 31 + i));
    }
    std::vector<uint8_t> headerBytes() const
    {
        std::vector<uint8_t> b{'m', 'p', '4', 's', reserved, videoFlag};
        put(&b, duration, 4);
        put(&b, audioPackets, 4);
        put(&b, sampleFormat, 2);
        put(&b, audioConfig.size(), 2);
        b.insert(b.end(), audioConfig.begin(), audioConfig.end());
        put(&b, channels, 2);
        put(&b, sampleRate, 2);
        if (videoFlag) {
            put(&b, videoPackets, 4);
            put(&b, pixelFormat, 2);
            put(&b, videoConfig.size(), 2);
            b.insert(b.end(), videoConfig.begin(), videoConfig.end());
            put(&b, width, 2);
            put(&b, height, 2);
        }
        return b;
    }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b = headerBytes();
        b.insert(b.end(), index.begin(), index.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }

    // A whole file from a layout string, one letter per packet in file order: 'a' audio, 'v' ordinary
    // video, 'S' seek point, 'k' key video that is no seek point. Packet n is 2 + n % 7 bytes long,
    // with flag byte 0. The counts are those of the letters; a video flag is set when any video
    // letter is present or withVideo is true.
    static TarnFixture layout(const std::string &letters, uint32_t seconds, bool withVideo = false)
    {
        TarnFixture f;
        f.duration = seconds;
        for (size_t n = 0; n < letters.size(); ++n) {
            const char c = letters[n];
            const uint8_t kind = c == 'a' ? 0 : c == 'v' ? 1 : c == 'S' ? 2 : 3;
            (kind == 0 ? f.audioPackets : f.videoPackets) += 1;
            const uint32_t size = 2 + n % 7;
            f.entry(static_cast<uint8_t>(0x10 | kind), size);
            f.packet(0, size, static_cast<uint8_t>(n));
        }
        f.videoFlag = (withVideo || f.videoPackets > 0) ? 1 : 0;
        return f;
    }
};
