/*
 * Implements the commands that look into a packed file without decoding it: a header summary, a
 * packet listing and a trial seek. Each one parses its arguments, opens the file through
 * openPacked, which fills a Packed with header and index, and then works on its ctx. The field
 * ctx.next is the reading position: it is where the listing reads from, and the seek command sets
 * it before the seek and prints it afterwards. Wrong arguments are reported before the file is
 * opened, except for a --next beyond the last packet, which needs the packet count.
 */
#include "cli.h"

#include "tarn_av.h"

#include <cstdio>
#include <iostream>

namespace cli {

static const char kInfoHelp[] =
    "Usage: lumora-tarn info FILE\n"
    "Prints one JSON object describing a packed media file:\n"
    "  video, duration (seconds), audio_packets, video_packets (as declared), sample_rate, channels,\n"
    "  sample_format, width, height, pixel_format (0 without video), packet_duration_us,\n"
    "  seek_window (audio packets), data_offset (bytes), packets (index entries stored).\n";

static const char kPacketsHelp[] =
    "Usage: lumora-tarn packets FILE\n"
    "Prints one line per packet, in delivery order from the start:\n"
    "  N STREAM KIND OFFSET SIZE PTS_US KEY\n"
    "N file-order number, STREAM 0 audio or 1 video, KIND 0 audio, 1 video, 2 seek point, 3 key video,\n"
    "OFFSET byte offset of the stored packet, SIZE stored size (flag byte included), PTS_US timestamp\n"
    "in microseconds, KEY 1 when delivered with the key flag.\n";

static const char kSeekHelp[] =
    "Usage: lumora-tarn seek FILE --target-us T --flags F [--next N]\n"
    "Puts the next packet at N (default 0), seeks to T microseconds with flags F (0 nearest seek\n"
    "point, 1 backward, 16 forward) and prints the new next packet number, or \"eof\".\n";

int info(const std::vector<std::string> &argv)
{
    Args args;
    if (!parse("info", argv, {}, &args))
        return Usage;
    if (args.help) {
        std::cout << kInfoHelp;
        return Ok;
    }
    if (args.positional.size() != 1)
        return usage("info", "expected one FILE");
    Packed p;
    // Ok is 0, so a nonzero result is an error already printed and serves as the exit status.
    if (const int r = openPacked(args.positional[0], &p))
        return r;
    const TarnDemuxContext &c = p.ctx;
    const TarnHeader &h = c.header;
    // The values are numbers and one boolean, so no JSON escaping is needed. audio_packets and
    // video_packets come from the header, while packets is the reader's own count, so the two can
    // be compared.
    std::cout << "{\"video\":" << (h.hasVideo ? "true" : "false") << ",\"duration\":" << h.duration
              << ",\"audio_packets\":" << h.audioPackets << ",\"video_packets\":" << h.videoPackets
              << ",\"sample_rate\":" << h.sampleRate << ",\"channels\":" << h.channels
              << ",\"sample_format\":" << h.sampleFormat << ",\"width\":" << h.width
              << ",\"height\":" << h.height << ",\"pixel_format\":" << h.pixelFormat
              << ",\"packet_duration_us\":" << c.packetDuration << ",\"seek_window\":" << c.seekWindow
              << ",\"data_offset\":" << c.dataOffset << ",\"packets\":" << c.total << "}\n";
    return Ok;
}

int packets(const std::vector<std::string> &argv)
{
    Args args;
    if (!parse("packets", argv, {}, &args))
        return Usage;
    if (args.help) {
        std::cout << kPacketsHelp;
        return Ok;
    }
    if (args.positional.size() != 1)
        return usage("packets", "expected one FILE");
    const std::string &file = args.positional[0];
    Packed p;
    if (const int r = openPacked(file, &p))
        return r;
    TarnPacket pkt;
    for (;;) {
        // Remembered before the read so that the checks and messages below refer to the packet
        // that was asked for.
        const int number = p.ctx.next;
        const int r = tarn_read_packet(&p.ctx, &pkt);
        // The listing is complete only if the index is used up as well. With 50 entries, EOF at
        // number 50 ends the loop, while EOF at number 48 falls through to the error below.
        if (r == TARN_ERROR_EOF && number >= p.ctx.total)
            break;
        if (r == TARN_ERROR_EOF || r == TARN_ERROR_EAGAIN) {
            // The listing is buffered in stdout while the message goes to standard error. Flushing
            // first puts the packets already read ahead of the message when both go to the same
            // place.
            std::fflush(stdout);
            return badInput(file, "packet " + std::to_string(number) + " lies beyond the end of the file");
        }
        if (r < 0) {
            std::fflush(stdout);
            return badInput(file, "reading packet " + std::to_string(number) + ": " + tarnErrorString(r));
        }
        // The casts match %lld, since int64_t is not long long on every platform.
        std::printf("%d %d %d %lld %zu %lld %d\n", pkt.number, pkt.stream, pkt.kind,
                    static_cast<long long>(pkt.pos), pkt.data.size(), static_cast<long long>(pkt.timestamp),
                    (pkt.flags & TARN_PKT_FLAG_KEY) ? 1 : 0);
    }
    return Ok;
}

int seek(const std::vector<std::string> &argv)
{
    Args args;
    if (!parse("seek", argv, {"--target-us", "--flags", "--next"}, &args))
        return Usage;
    if (args.help) {
        std::cout << kSeekHelp;
        return Ok;
    }
    if (args.positional.size() != 1)
        return usage("seek", "expected one FILE");
    int64_t target = 0;
    int64_t flags = 0;
    int64_t next = 0;
    // A target is required, so there is no silent default. Negative values pass, because parseInt
    // accepts a sign.
    if (!args.options.count("--target-us") || !parseInt(args.options["--target-us"], &target))
        return usage("seek", "--target-us needs a whole number of microseconds");
    // Only these three single values are accepted, so combinations such as 17 are refused. This
    // also makes the later cast to int harmless to the value.
    if (!args.options.count("--flags") || !parseInt(args.options["--flags"], &flags) ||
        (flags != TARN_SEEK_NEAREST && flags != TARN_SEEK_BACKWARD && flags != TARN_SEEK_FORWARD))
        return usage("seek", "--flags must be 0, 1 or 16");
    if (args.options.count("--next") && (!parseInt(args.options["--next"], &next) || next < 0))
        return usage("seek", "--next must be a packet number");
    Packed p;
    if (const int r = openPacked(args.positional[0], &p))
        return r;
    // next equal to total is allowed and stands for a reader that has delivered everything, which
    // lets a seek be tried from the end.
    if (next > p.ctx.total)
        return usage("seek", "--next must lie between 0 and " + std::to_string(p.ctx.total));
    // The range check above must come first: total bounds next, so the cast to int cannot cut it
    // off.
    p.ctx.next = static_cast<int>(next);
    tarn_read_seek(&p.ctx, 0, target, static_cast<int>(flags));
    // The answer is read back from ctx.next. A position at or past the last entry has no packet
    // number to print, and "eof" still counts as success.
    if (p.ctx.next >= p.ctx.total)
        std::cout << "eof\n";
    else
        std::cout << p.ctx.next << "\n";
    return Ok;
}

} // namespace cli
