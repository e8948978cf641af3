/*
 * Gives the packed-media reader one read and seek contract over memory, a file descriptor or a
 * pair of callbacks. Each read reduces its own end-of-input signal to 0 and its failures to
 * negative codes.
 */
#include "tarn_source.h"

#include "tarn_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int TarnMemorySource::read(uint8_t *buf, int size)
{
    if (size <= 0 || m_pos >= m_size)
        return 0;
    const size_t n = std::min(static_cast<size_t>(size), m_size - m_pos);
    std::memcpy(buf, m_data + m_pos, n);
    m_pos += n;
    return static_cast<int>(n);
}

int64_t TarnMemorySource::seek(int64_t offset)
{
    // An offset past the end is accepted; the next read then returns 0 before m_size - m_pos could
    // wrap.
    if (offset < 0)
        return TARN_ERROR_EINVAL;
    m_pos = static_cast<size_t>(offset);
    return offset;
}

TarnFileSource::~TarnFileSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int TarnFileSource::open(const std::string &path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_fd < 0 ? -errno : 0;
}

int TarnFileSource::read(uint8_t *buf, int size)
{
    if (m_fd < 0)
        return TARN_ERROR_EINVAL;
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, static_cast<size_t>(std::max(size, 0)));
        if (n >= 0)
            return static_cast<int>(n);
        // A signal that interrupts the call before any data arrived is no error, so the read is
        // repeated.
        if (errno != EINTR)
            return -errno;
    }
}

int64_t TarnFileSource::seek(int64_t offset)
{
    if (m_fd < 0)
        return TARN_ERROR_EINVAL;
    const off_t r = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET);
    return r < 0 ? -errno : static_cast<int64_t>(r);
}

int TarnCallbackSource::read(uint8_t *buf, int size)
{
    const int r = m_read(m_opaque, buf, size);
    return r == TARN_ERROR_EOF ? 0 : r;
}

int64_t TarnCallbackSource::seek(int64_t offset)
{
    const int64_t r = m_seek(m_opaque, offset, SEEK_SET);
    // The callback's success value is replaced by the offset, because Decoder::Seek answers 0 on
    // success.
    return r < 0 ? r : offset;
}
