#pragma once

#include "tarn_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writing packed media files: the header and the index. The packet bytes (flag byte, then payload)
// follow the index in the same order as the entries.

struct TarnMuxEntry
{
    uint8_t kind = TARN_KIND_AUDIO; // TarnKind
    uint32_t size = 0;              // stored size, flag byte included
};

// The smallest size-field width code for a stored size: 1, 2, 3 (bytes) or 4 (a 32-bit field).
int tarn_size_code(uint32_t size);

// Serialises the header and the index. The header's packet counts must match the entries; the result
// must describe a file below 2 GiB. Returns 0, or TARN_ERROR_EINVAL with *error set.
int tarn_write_header(const TarnHeader &header, const std::vector<TarnMuxEntry> &entries,
                      std::vector<uint8_t> *out, std::string *error);

// The kind of an H.264 packet in length-prefixed form (nalLengthSize 1 to 4 bytes per NAL unit length):
// a seek point when it holds an IDR slice, a key packet that is not a seek point when the container
// marked it key without one, otherwise an ordinary video packet.
TarnKind tarn_h264_kind(const uint8_t *data, size_t size, int nalLengthSize, bool containerKey);
