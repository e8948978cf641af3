// libFuzzer target: arbitrary bytes through the caption-track reader (libavformat's WebVTT and
// SubRip demuxers, libavcodec's decoders, our own timing and markup handling). A broken
// invariant traps, so the fuzzer reports it: a read ends with cues or a message, never both;
// cues are ordered by start, end after start, their text bounded and free of the markup the
// reader takes out; the cues of a moment are exactly those that cover it.
#include "captions/captions.h"

#include <QByteArray>
#include <QRegularExpression>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A whole style override block ("{\\i1}") is markup; an unclosed "{" is text.
    static const QRegularExpression overrideBlock(QStringLiteral("\\{\\\\[^}]*\\}"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const Captions::Track track = Captions::ReadBytes(bytes);
    check(track.error.isEmpty() != track.cues.isEmpty());
    check(track.cues.size() <= Captions::MaxCues);
    for (int i = 0; i < track.cues.size(); ++i) {
        const Captions::Cue &cue = track.cues[i];
        check(cue.start >= 0 && cue.end > cue.start);
        check(i == 0 || track.cues[i - 1].start <= cue.start);
        check(!cue.text.isEmpty() && cue.text.size() <= Captions::MaxCueChars);
        check(!cue.text.contains(overrideBlock));
    }
    // A few moments: the start of each of the first cues, and just before its end.
    for (int i = 0; i < track.cues.size() && i < 8; ++i) {
        for (qint64 ms : {track.cues[i].start, track.cues[i].end - 1, track.cues[i].end}) {
            const QVector<int> shown = Captions::At(track, ms);
            int covering = 0;
            for (const Captions::Cue &cue : track.cues)
                covering += cue.start <= ms && ms < cue.end;
            check(shown.size() == covering);
            for (int k : shown)
                check(track.cues[k].start <= ms && ms < track.cues[k].end);
        }
    }
    return 0;
}
