/*
 * Decodes the first audio and first video stream of a file and prints totals by which two files
 * can be compared. PacketSource hides whether packets come from the packed reader or from
 * libavformat, so the loop in decode() is the same for both. Each packet goes through feed() to
 * the decoder of its stream, and every frame that comes out is added to one shared Totals. After
 * the last packet both decoders must be flushed, or the frames they still hold would be missing
 * from the result.
 */
#include "cli.h"

#include "tarn_av.h"

#include <cstdio>
#include <iostream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace cli {

static const char kDecodeHelp[] =
    "Usage: lumora-tarn decode FILE\n"
    "Decodes every audio and video packet of FILE with libavcodec and prints one JSON object:\n"
    "  audio_samples (per channel), video_frames, video_checksum (CRC-32 of the decoded pictures).\n"
    "FILE is a packed media file, or for comparison any file libavformat reads (its first audio and\n"
    "video streams are decoded).\n";

namespace {

struct Totals
{
    // Counted per channel: a stereo frame of 1024 samples adds 1024, not 2048.
    int64_t samples = 0;
    int64_t frames = 0;
    // Carried on from picture to picture, so the order of the pictures changes the result as well
    // as their content.
    uint32_t crc = 0;
};

struct CodecDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

// Continues *crc over one picture: first its width, height and pixel format, then the visible
// bytes of each plane. With the geometry included, equal bytes laid out in another shape give
// another checksum.
void hashPicture(const AVFrame *f, uint32_t *crc)
{
    const AVCRC *table = av_crc_get_table(AV_CRC_32_IEEE_LE);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    const int geometry[3] = {f->width, f->height, f->format};
    *crc = av_crc(table, *crc, reinterpret_cast<const uint8_t *>(geometry), sizeof geometry);
    // An unknown pixel format has no plane layout to walk, so only the geometry counts.
    if (!desc)
        return;
    const int planes = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(f->format));
    for (int p = 0; p < planes; ++p) {
        // Bytes that hold pixels in one row. linesize may be larger because of alignment padding,
        // whose content is undefined and would make the checksum vary between runs.
        const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(f->format), f->width, p);
        // Planes 1 and 2 hold chroma and may have fewer rows, rounded up: with 4:2:0 a picture
        // 1081 rows high has 541 chroma rows. Other planes have full height.
        const int rows = (p == 1 || p == 2) ? AV_CEIL_RSHIFT(f->height, desc->log2_chroma_h) : f->height;
        // The offset is computed as ptrdiff_t because linesize is signed and may be negative for
        // pictures stored bottom-up.
        for (int y = 0; y < rows && bytes > 0; ++y)
            *crc = av_crc(table, *crc, f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p],
                          static_cast<size_t>(bytes));
    }
}

int openDecoder(const AVCodecParameters *par, CodecPtr *out, std::string *error)
{
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        *error = std::string("no decoder for ") + avcodec_get_name(par->codec_id);
        return AVERROR_DECODER_NOT_FOUND;
    }
    // Owned from here on, so the early returns free the context. *out is set only once the decoder
    // is open.
    CodecPtr c(avcodec_alloc_context3(codec));
    if (!c)
        return AVERROR(ENOMEM);
    int r = avcodec_parameters_to_context(c.get(), par);
    if (r >= 0) {
        // Set before avcodec_open2, which is where libavcodec reads the thread count.
        c->thread_count = 1;
        r = avcodec_open2(c.get(), codec, nullptr);
    }
    if (r < 0) {
        *error = std::string("cannot open the ") + codec->name + " decoder: " + tarnErrorString(r);
        return r;
    }
    *out = std::move(c);
    return 0;
}

// Sends pkt (null to flush) and takes every frame that is ready.
int feed(AVCodecContext *c, const AVPacket *pkt, AVFrame *frame, Totals *t, std::string *error)
{
    // A decoder may refuse a packet while finished frames wait in it. The loop below empties it on
    // every call, so the next packet finds room. AVERROR_EOF means the decoder was already flushed
    // and is no failure.
    int r = avcodec_send_packet(c, pkt);
    if (r < 0 && r != AVERROR_EOF) {
        *error = std::string(c->codec->name) + " decoding failed: " + tarnErrorString(r);
        return r;
    }
    for (;;) {
        r = avcodec_receive_frame(c, frame);
        // EAGAIN means the decoder wants more input, EOF that a flush is complete. Either way
        // nothing is left to take now.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return 0;
        if (r < 0) {
            *error = std::string(c->codec->name) + " decoding failed: " + tarnErrorString(r);
            return r;
        }
        if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
            t->samples += frame->nb_samples;
        } else {
            ++t->frames;
            hashPicture(frame, &t->crc);
        }
        av_frame_unref(frame);
    }
}

// Reads packets from one of two sources; next() returns 0, AVERROR_EOF or an error with *error set.
class PacketSource
{
public:
    // avformat_close_input accepts a null context, which is what m_fmt still is for a packed file.
    ~PacketSource() { avformat_close_input(&m_fmt); }

    int open(const std::string &path, std::string *error)
    {
        uint8_t magic[4] = {};
        // The first bytes choose the reader. If the file cannot be opened here, m_packed stays
        // false and the libavformat branch reports the failure.
        if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
            const size_t n = std::fread(magic, 1, 4, f);
            std::fclose(f);
            m_packed = tarn_probe(magic, n) > 0;
        }
        if (m_packed) {
            int r = m_file.open(path);
            if (r < 0) {
                *error = tarnErrorString(r);
                return r;
            }
            r = m_tarn.open(m_file);
            if (r < 0)
                *error = "invalid packed media file: " + m_tarn.errorText();
            return r;
        }
        int r = avformat_open_input(&m_fmt, path.c_str(), nullptr, nullptr);
        if (r >= 0)
            r = avformat_find_stream_info(m_fmt, nullptr);
        if (r < 0)
            *error = "cannot read the input: " + tarnErrorString(r);
        return r;
    }
    // Valid only after open() has succeeded: for other files this reads m_fmt, which is null until
    // then. The same holds for stream().
    int streamCount() const { return m_packed ? m_tarn.streamCount() : static_cast<int>(m_fmt->nb_streams); }
    AVStream *stream(int i) const { return m_packed ? m_tarn.stream(i) : m_fmt->streams[i]; }

    int next(AVPacket *pkt, std::string *error)
    {
        if (m_packed) {
            // Taken before the read so that messages name the packet that was asked for, wherever
            // the reader stands afterwards.
            const int number = m_tarn.context()->next;
            const int r = m_tarn.readPacket(pkt);
            // End of file is normal only once every indexed packet was delivered. With 100
            // entries, EOF at number 97 means stored data is missing, so it becomes an error
            // instead of a short but successful decode.
            if (r == AVERROR_EOF && number < m_tarn.context()->total)
                return fail(error, "packet " + std::to_string(number) + " lies beyond the end of the file");
            if (r == AVERROR(EAGAIN))
                return fail(error,
                            "packet " + std::to_string(number) + " is cut short by the end of the file");
            if (r < 0 && r != AVERROR_EOF)
                *error = "reading packet " + std::to_string(number) + ": " + tarnErrorString(r);
            return r;
        }
        const int r = av_read_frame(m_fmt, pkt);
        if (r < 0 && r != AVERROR_EOF)
            *error = "reading a packet: " + tarnErrorString(r);
        return r;
    }

private:
    static int fail(std::string *error, const std::string &what)
    {
        *error = what;
        return AVERROR_INVALIDDATA;
    }

    bool m_packed = false;
    TarnFileSource m_file;
    // Declared after m_file, on which it is opened, so it is destroyed first.
    TarnAVDemuxer m_tarn;
    AVFormatContext *m_fmt = nullptr;
};

} // namespace

int decode(const std::vector<std::string> &argv)
{
    Args args;
    if (!parse("decode", argv, {}, &args))
        return Usage;
    if (args.help) {
        std::cout << kDecodeHelp;
        return Ok;
    }
    if (args.positional.size() != 1)
        return usage("decode", "expected one FILE");
    const std::string &file = args.positional[0];
    av_log_set_level(AV_LOG_ERROR);

    std::string error;
    PacketSource src;
    if (src.open(file, &error) < 0)
        return badInput(file, error);
    // -1 means no such stream. Packets carry indexes from 0 up, so none can match it.
    int audioIndex = -1;
    int videoIndex = -1;
    CodecPtr audio;
    CodecPtr video;
    // Later streams of the same type are passed over, and so are cover pictures, which would
    // otherwise be taken for the video.
    for (int i = 0; i < src.streamCount(); ++i) {
        const AVStream *st = src.stream(i);
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0) {
            audioIndex = i;
            if (openDecoder(st->codecpar, &audio, &error) < 0)
                return badInput(file, error);
        } else if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 &&
                   !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex = i;
            if (openDecoder(st->codecpar, &video, &error) < 0)
                return badInput(file, error);
        }
    }

    std::unique_ptr<AVPacket, void (*)(AVPacket *)> pkt(av_packet_alloc(),
                                                        [](AVPacket *p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(),
                                                        [](AVFrame *f) { av_frame_free(&f); });
    if (!pkt || !frame)
        return badInput(file, "out of memory");
    Totals totals;
    for (;;) {
        const int r = src.next(pkt.get(), &error);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return badInput(file, error);
        // Packets of other streams get a null decoder and are dropped.
        AVCodecContext *c = pkt->stream_index == audioIndex   ? audio.get()
                            : pkt->stream_index == videoIndex ? video.get()
                                                              : nullptr;
        if (c && feed(c, pkt.get(), frame.get(), &totals, &error) < 0)
            return badInput(file, error);
        // The packet is reused, so its data must be released before the next read.
        av_packet_unref(pkt.get());
    }
    // A null packet starts the flush, which brings out pictures held back for reordering. A
    // missing stream has a null decoder here.
    for (AVCodecContext *c : {audio.get(), video.get()})
        if (c && feed(c, nullptr, frame.get(), &totals, &error) < 0)
            return badInput(file, error);

    char crc[16];
    // Eight digits with leading zeros, so that checksums can be compared as text. Nothing is
    // printed before this point, so a failed decode leaves standard output empty.
    std::snprintf(crc, sizeof crc, "%08x", totals.crc);
    std::cout << "{\"audio_samples\":" << totals.samples << ",\"video_frames\":" << totals.frames
              << ",\"video_checksum\":\"" << crc << "\"}\n";
    return Ok;
}

} // namespace cli
