#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Byte sources for the packed-media reader. A source belongs to one thread at a time (the reader's).
class TarnSource
{
public:
    virtual ~TarnSource() = default;
    // Reads up to size bytes at the current position. Returns the number read (which may be fewer
    // than asked), 0 at the end of the input, or a negative error code.
    virtual int read(uint8_t *buf, int size) = 0;
    // Moves to an absolute byte offset. Returns the new offset or a negative error code.
    virtual int64_t seek(int64_t offset) = 0;
};

// A borrowed memory buffer; the bytes must outlive the source.
class TarnMemorySource : public TarnSource
{
public:
    TarnMemorySource(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    int read(uint8_t *buf, int size) override;
    int64_t seek(int64_t offset) override;

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A file opened read-only; the descriptor is owned and closed by the source.
class TarnFileSource : public TarnSource
{
public:
    TarnFileSource() = default;
    ~TarnFileSource() override;
    TarnFileSource(const TarnFileSource &) = delete;
    TarnFileSource &operator=(const TarnFileSource &) = delete;

    // Returns 0 or a negative errno value.
    int open(const std::string &path);
    int read(uint8_t *buf, int size) override;
    int64_t seek(int64_t offset) override;

private:
    int m_fd = -1;
};

// The decoder's custom-input callbacks, in the shape libavformat's AVIOContext uses.
// read returns the number of bytes read, TARN_ERROR_EOF (AVERROR_EOF) at the end, or a negative code
// (TARN_ERROR_EAGAIN when a wait was interrupted); seek takes an absolute offset and SEEK_SET.
class TarnCallbackSource : public TarnSource
{
public:
    using ReadFn = int (*)(void *opaque, uint8_t *buf, int size);
    using SeekFn = int64_t (*)(void *opaque, int64_t offset, int whence);

    TarnCallbackSource(void *opaque, ReadFn read, SeekFn seek) : m_opaque(opaque), m_read(read), m_seek(seek)
    {
    }
    int read(uint8_t *buf, int size) override;
    int64_t seek(int64_t offset) override;

private:
    void *m_opaque;
    ReadFn m_read;
    SeekFn m_seek;
};
