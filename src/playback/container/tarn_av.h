#pragma once

#include "tarn_demux.h"

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// Packed media for libavcodec: the reader's streams as AVStreams of a format context built through
// libavformat's public interface (codec parameters, time bases, durations, frame rates and the
// per-stream index), its packets as AVPackets, and its seek.
//
// The library's index of the audio stream holds every stored audio packet in file order:
// pos = byte offset, timestamp = microseconds, size = stored size, flags = kind (read it as
// flags & 3), min_distance = the packet's file-order number. So avformat_index_get_entries_count,
// avformat_index_get_entry and av_index_search_timestamp on stream 0 answer the fetcher's and the
// decoder's queries. The library keeps one entry per timestamp, so the video stream's index holds the
// last video packet of each run that shares a timestamp; context().video lists them all.
//
// One thread at a time (the decoder's). Not copyable.
class TarnAVDemuxer
{
public:
    TarnAVDemuxer() = default;
    ~TarnAVDemuxer();
    TarnAVDemuxer(const TarnAVDemuxer &) = delete;
    TarnAVDemuxer &operator=(const TarnAVDemuxer &) = delete;

    // Probes the first bytes (AVERROR_INVALIDDATA unless they are "mp4s"), reads the header and index
    // and builds the streams. The source is borrowed and must outlive this object or the next open.
    // Returns 0 or a negative AVERROR code; errorText() then says why.
    int open(TarnSource &source);
    void close();

    // Owned; valid until close. Stream 0 is audio, stream 1 (if any) video.
    AVFormatContext *formatContext() const { return m_fmt; }
    int streamCount() const { return m_fmt ? static_cast<int>(m_fmt->nb_streams) : 0; }
    AVStream *stream(int index) const;
    int64_t duration() const { return m_fmt ? m_fmt->duration : 0; } // microseconds

    // Unreferences pkt and fills it with the next packet. Returns 0, AVERROR_EOF, AVERROR(EAGAIN)
    // (call again), AVERROR(ENOMEM) or the source's error code.
    int readPacket(AVPacket *pkt);
    // Target in microseconds; flags 0 nearest seek point, 1 (AVSEEK_FLAG_BACKWARD) backward,
    // 16 forward. Returns 0.
    int seek(int streamIndex, int64_t timestamp, int flags);

    int indexEntryCount(int streamIndex) const;
    const AVIndexEntry *indexEntry(int streamIndex, int n) const;
    int indexSearchTimestamp(int streamIndex, int64_t timestamp, int flags) const;

    // Null before a successful open.
    const TarnDemuxContext *context() const { return m_ctx.get(); }
    const std::string &errorText() const { return m_error; }

private:
    int fail(int code, const std::string &what);
    int buildStreams();

    std::unique_ptr<TarnDemuxContext> m_ctx;
    TarnPacket m_packet;
    AVFormatContext *m_fmt = nullptr;
    std::string m_error;
};

// A one-line description of an AVERROR code for messages.
std::string tarnErrorString(int code);
