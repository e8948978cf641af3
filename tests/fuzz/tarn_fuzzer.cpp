// libFuzzer target: arbitrary bytes through the packed-media reader over memory-backed input.
// Every call is bounded: header and index by the input's length, packets by the stored count,
// seeks by the fixed lists below. A broken invariant traps, so the fuzzer reports it.
#include "tarn_demux.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Compares a delivered packet with its index entry. `number` is ctx.next from before the read, and
// a successful read has to advance it by exactly one.
void checkDelivered(const TarnDemuxContext &ctx, const TarnPacket &pkt, int number)
{
    const TarnIndexEntry &e = ctx.order[static_cast<size_t>(number)];
    check(pkt.number == number && ctx.next == number + 1);
    check(pkt.data.size() == e.size && pkt.pos == e.pos && pkt.timestamp == e.timestamp);
    check(pkt.stream == (e.kind == TARN_KIND_AUDIO ? 0 : 1));
    check(e.kind == TARN_KIND_VIDEO || (pkt.flags & TARN_PKT_FLAG_KEY));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The size is tested first, so memcmp() does not read past an input shorter than four bytes.
    check(tarn_probe(data, size) == (size >= 4 && std::memcmp(data, "mp4s", 4) == 0 ? 100 : 0));

    TarnMemorySource source(data, size);
    TarnDemuxContext ctx(source);
    if (tarn_read_header(&ctx) < 0) {
        check(ctx.total == 0 && ctx.order.empty() && !ctx.error.empty());
        return 0;
    }

    check(ctx.total == static_cast<int>(ctx.order.size()));
    check(ctx.audio.size() <= ctx.header.audioPackets && ctx.video.size() <= ctx.header.videoPackets);
    check(ctx.packetDuration > 0 && ctx.dataOffset <= static_cast<int64_t>(size));
    // Packets lie back to back: with a data offset of 64 and sizes 10 and 5, the entries start at
    // 64 and 74 and `pos` ends at 79.
    int64_t pos = ctx.dataOffset;
    for (const TarnIndexEntry &e : ctx.order) {
        check(e.pos == pos && e.size >= 1 && e.size <= TARN_MAX_PACKET_SIZE && e.kind <= 3);
        pos += e.size;
    }
    // The index may describe more bytes than the input holds, so the limit here is the format's
    // and not `size`.
    check(pos <= TARN_MAX_FILE_SIZE);

    TarnPacket pkt;
    // Runs once more than there are packets, so that the read after the last one is tried too.
    for (int n = 0; n <= ctx.total; ++n) {
        const int before = ctx.next;
        const int r = tarn_read_packet(&ctx, &pkt);
        if (r == 0) {
            checkDelivered(ctx, pkt, before);
            continue;
        }
        check(ctx.next == before);
        check(r == TARN_ERROR_EOF || r == TARN_ERROR_EAGAIN);
        // End of file is right when no packets are left or the next one starts at or past the
        // input's end. A packet that starts inside the input but is cut short has to give
        // TARN_ERROR_EAGAIN.
        check(r != TARN_ERROR_EOF || before >= ctx.total ||
              ctx.order[static_cast<size_t>(before)].pos >= int64_t(size));
        break;
    }

    const int64_t end = int64_t(ctx.header.duration) * TARN_TIME_BASE;
    // The input's last eight bytes serve as one more target, which lets the fuzzer choose it; a
    // shorter input leaves it 0.
    int64_t tail = 0;
    if (size >= 8)
        std::memcpy(&tail, data + size - 8, 8);
    const int64_t targets[] = {0, end / 3, end - 1, end, end + 1, -1, tail, LLONG_MAX, LLONG_MIN};
    const int starts[] = {0, ctx.total / 2, ctx.total};
    for (int flags : {TARN_SEEK_NEAREST, TARN_SEEK_BACKWARD, TARN_SEEK_FORWARD}) {
        for (int64_t target : targets) {
            for (int start : starts) {
                ctx.next = start;
                check(tarn_read_seek(&ctx, 0, target, flags) == 0);
                const int next = ctx.next;
                check(next >= 0 && next <= ctx.total);
                // With video a seek ends on a seek point or at the end. Without it the packet
                // follows from the time: at a packet duration of 100, target 250 gives packet 2, a
                // negative target 0, and one beyond the end ctx.total.
                if (ctx.hasVideo)
                    check(next == ctx.total ||
                          ctx.order[static_cast<size_t>(next)].kind == TARN_KIND_SEEK_POINT);
                else
                    check(next ==
                          std::min<int64_t>(std::max<int64_t>(target, 0) / ctx.packetDuration, ctx.total));
                if (tarn_read_packet(&ctx, &pkt) == 0)
                    checkDelivered(ctx, pkt, next);
            }
        }
    }
    tarn_read_close(&ctx);
    return 0;
}
