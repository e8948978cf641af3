#include "heap.h"

#include <malloc.h>

namespace Heap {

void Configure()
{
    // At most two malloc arenas: glibc would give each thread that allocates (decoder, audio
    // output, the scaler's slice threads, fetchers) an arena of its own, each keeping freed
    // memory for itself.
    mallopt(M_ARENA_MAX, 2);
    // Blocks of 256 KiB and more (pictures, sound buffers) always come from their own
    // mappings and go back to the system when freed. glibc would otherwise raise this bound
    // to the largest block freed so far and keep picture-sized blocks in its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Setting the bound above also fixes the trim threshold at its start value, 128 KiB: every
    // time that much lay free at the top of an arena, glibc gave it back to the system, and
    // the next blocks there were new pages, each faulted in and zeroed. Qt's network thread
    // takes each 128 KiB of a reply into a fresh block, which the fetching thread frees once
    // it has stored it, so a transfer at loopback speed spent most of that thread's time in
    // page faults. 4 MiB at the top of each of the two arenas stay.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

} // namespace Heap
