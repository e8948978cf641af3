// Decodes a packed media file the way the player's decoder does and prints its throughput as
// one JSON line: our reader and its libavcodec adapter, the player's video decoder settings and
// video filter graph (VGraph), libavcodec for the audio. Nothing is paced or shown.
//
//   bench_decode FILE [--yuv] [--size WxH] [--quality N]
//
// --yuv: the graph of the GPU surface (no scaler); else the scaler to WxH (default 1280x720) and
// RGB32, as for the CPU surface.
#include "playback/vgraph.h"
#include "tarn_av.h"
#include "tarn_source.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
}

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int die(const char *what, int code)
{
    std::fprintf(stderr, "bench_decode: %s (%d)\n", what, code);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return die("usage: bench_decode FILE [--yuv] [--size WxH] [--quality N]", 2);
    bool yuv = false;
    int width = 1280, height = 720, quality = 1;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--yuv"))
            yuv = true;
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2)
            ;
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
            quality = std::atoi(argv[++i]);
        else
            return die("unknown argument", 2);
    }
    av_log_set_level(AV_LOG_ERROR);
    const Clock::time_point t0 = Clock::now();
    const double c0 = cpuSeconds();

    TarnFileSource file;
    int r = file.open(argv[1]);
    if (r < 0)
        return die("cannot open the file", r);
    TarnAVDemuxer demux;
    if ((r = demux.open(file)) < 0)
        return die(demux.errorText().c_str(), r);
    AVFormatContext *fmt = demux.formatContext();
    AVStream *video = nullptr, *audio = nullptr;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream *st = fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !video)
            video = st;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !audio)
            audio = st;
    }
    if (!video)
        return die("no video stream", 0);
    AVCodecContext *vcodec = nullptr, *acodec = nullptr;
    int detail = 0;
    if ((r = VGraph::OpenDecoder(video->codecpar, &vcodec, &detail)) != 0)
        return die("cannot open the video decoder", r);
    VGraph::Graph g;
    // The colour the decoder's context names before the first picture (the packed file names
    // none); the player may build again for the first picture's, at the same cost per picture.
    const PlayMath::Colour colour = VGraph::PictureColour(vcodec->colorspace, vcodec->color_range, vcodec->pix_fmt,
                                                          vcodec->width, vcodec->height);
    if ((r = VGraph::Build(vcodec, video->time_base, yuv, width, height, quality, colour, &g, &detail)) != 0)
        return die("cannot build the video graph", r);
    if (audio) {
        const AVCodec *c = avcodec_find_decoder(audio->codecpar->codec_id);
        acodec = c ? avcodec_alloc_context3(c) : nullptr;
        if (!acodec || avcodec_parameters_to_context(acodec, audio->codecpar) < 0)
            return die("cannot set up the audio decoder", 0);
        acodec->thread_count = 1;
        if ((r = avcodec_open2(acodec, c, nullptr)) < 0)
            return die("cannot open the audio decoder", r);
    }

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc(), *out = av_frame_alloc();
    long long pictures = 0, samples = 0;
    double firstPictureMs = -1;
    auto drainVideo = [&] {
        while (avcodec_receive_frame(vcodec, frame) >= 0) {
            if (VGraph::Push(&g, frame) < 0)
                return false;
            av_frame_unref(frame);
            while (VGraph::Pull(g, out) >= 0) {
                if (pictures++ == 0)
                    firstPictureMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                av_frame_unref(out);
            }
        }
        return true;
    };
    const Clock::time_point start = Clock::now();
    for (;;) {
        r = demux.readPacket(packet);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return die("reading a packet failed", r);
        if (packet->stream_index == video->index) {
            if (avcodec_send_packet(vcodec, packet) < 0 || !drainVideo())
                return die("video decoding failed", 0);
        } else if (audio && packet->stream_index == audio->index) {
            if (avcodec_send_packet(acodec, packet) >= 0)
                while (avcodec_receive_frame(acodec, frame) >= 0) {
                    samples += frame->nb_samples;
                    av_frame_unref(frame);
                }
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(vcodec, nullptr);
    drainVideo();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - c0;
    std::printf("{\"frames\": %lld, \"audio_samples\": %lld, \"seconds\": %.3f, \"cpu_seconds\": %.3f, \"fps\": %.1f, "
                "\"first_picture_ms\": %.1f, \"graph\": \"%s\"}\n",
                pictures, samples, seconds, cpu, seconds > 0 ? double(pictures) / seconds : 0.0, firstPictureMs,
                yuv ? "yuv" : "scale+rgb32");
    av_frame_free(&out);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avfilter_graph_free(&g.graph);
    avcodec_free_context(&vcodec);
    avcodec_free_context(&acodec);
    return 0;
}
