#pragma once

namespace Heap {

// The allocator's bounds for the whole process (glibc): at most two arenas, blocks of 256 KiB
// and more in mappings of their own, and up to 4 MiB of freed memory kept at the top of an
// arena. Called first in main, before any thread starts.
void Configure();

} // namespace Heap
