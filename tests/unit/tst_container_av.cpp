/*
 * Checks the FFmpeg-facing demuxer by opening byte buffers built with TarnFixture and comparing
 * streams, packets, index entries and error codes with expected values. The bytes reach
 * TarnAVDemuxer::open through a memory source, or through callbacks over CallbackInput where a
 * test needs data to arrive late. Payload checks compare against the original buffer at positions
 * taken from the demuxer's own context, so the buffer has to stay alive and unchanged during the
 * reads. The tests share no state: each builds its own input, source and demuxer.
 */
#include "tarn_av.h"
#include "tst_container_fixture.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// A byte buffer behind the decoder-style callbacks; only the first `visible` bytes can be read.
struct CallbackInput
{
    std::vector<uint8_t> bytes;
    // SIZE_MAX exceeds the buffer's size, so the min() in read() makes the whole buffer readable
    // until a test sets a lower limit.
    size_t visible = SIZE_MAX;
    int64_t pos = 0;

    static int read(void *opaque, uint8_t *buf, int size)
    {
        auto *in = static_cast<CallbackInput *>(opaque);
        const int64_t end = static_cast<int64_t>(std::min(in->visible, in->bytes.size()));
        // Takes the smaller of the request and the bytes left: with end 45, pos 30 and size 30, n
        // is 15. A position beyond the end makes the difference negative, and max() turns that
        // into end of file instead of a bad length for memcpy.
        const int n = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(size, end - in->pos)));
        if (n == 0)
            return AVERROR_EOF;
        std::memcpy(buf, in->bytes.data() + in->pos, static_cast<size_t>(n));
        in->pos += n;
        return n;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        // Only absolute positions are served; FFmpeg's AVSEEK_SIZE query also gets -1.
        if (whence != SEEK_SET)
            return -1;
        static_cast<CallbackInput *>(opaque)->pos = offset;
        return 0;
    }
};

// Owns one packet for the length of a test, so it is freed even when a failed QCOMPARE returns
// early.
struct AVPacketPtr
{
    AVPacket *p = av_packet_alloc();
    ~AVPacketPtr() { av_packet_free(&p); }
};

// Audio and video whose index holds one video entry over the count ahead of the last audio entry:
// entries a S a v k a with Na = 4 and Nv = 2 over 2 s. The k is consumed and skipped, so the
// stored order is a S a v a and the last audio entry is packet 4, not entry 5.
TarnFixture mixedFile()
{
    TarnFixture f;
    f.videoFlag = 1;
    f.duration = 2;
    f.audioPackets = 4;
    f.videoPackets = 2;
    // The low two bits of the descriptor give the kind, with the same meanings as in
    // TarnFixture::layout. The high nibble 1 selects a one-byte size field, enough for the sizes 3
    // to 8 used here.
    const int kinds[] = {0, 2, 0, 1, 3, 0};
    for (int n = 0; n < 6; ++n) {
        const uint32_t size = 3 + static_cast<uint32_t>(n);
        f.entry(static_cast<uint8_t>(0x10 | kinds[n]), size);
        // The k has an index entry but no bytes in the data area, so the last audio packet starts
        // right behind packet 3. Adding the k's size 7 to the running position would put it 7
        // bytes too far.
        if (n != 4)
            f.packet(0, size, static_cast<uint8_t>(n));
    }
    return f;
}

} // namespace

class TestContainerAV : public QObject
{
    Q_OBJECT

private slots:
    void streams();
    void audioOnlyStreams();
    void packets();
    void audioIndex();
    void openFailures_data();
    void openFailures();
    void callbackShortRead();
    void seekPassesThrough();
};

void TestContainerAV::streams()
{
    TarnFixture f = mixedFile();
    f.sampleFormat = 8;
    f.pixelFormat = 12;
    const std::vector<uint8_t> bytes = f.bytes();
    TarnMemorySource src(bytes.data(), bytes.size());
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);
    QCOMPARE(dm.streamCount(), 2);
    QCOMPARE(dm.duration(), int64_t(2000000));
    QCOMPARE(dm.formatContext()->start_time, int64_t(0));

    const AVStream *a = dm.stream(0);
    const AVStream *v = dm.stream(1);
    QVERIFY(a && v);
    QVERIFY(!dm.stream(2));
    for (const AVStream *st : {a, v}) {
        QCOMPARE(st->time_base.num, 1);
        QCOMPARE(st->time_base.den, 1000000);
        QCOMPARE(st->start_time, int64_t(0));
        QCOMPARE(st->duration, int64_t(2000000));
    }
    QCOMPARE(a->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    QCOMPARE(a->codecpar->codec_id, AV_CODEC_ID_AAC);
    QCOMPARE(a->codecpar->codec_tag, MKTAG('m', 'p', '4', 'a'));
    QCOMPARE(a->codecpar->format, 8);
    QCOMPARE(a->codecpar->ch_layout.nb_channels, 2);
    QCOMPARE(a->codecpar->sample_rate, 44100);
    QCOMPARE(a->codecpar->extradata_size, int(f.audioConfig.size()));
    QVERIFY(std::equal(f.audioConfig.begin(), f.audioConfig.end(), a->codecpar->extradata));
    QCOMPARE(a->avg_frame_rate.num, 2); // 4 packets / 2 s
    QCOMPARE(a->avg_frame_rate.den, 1);
    QCOMPARE(a->r_frame_rate.num, 2);

    QCOMPARE(v->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    QCOMPARE(v->codecpar->codec_id, AV_CODEC_ID_H264);
    QCOMPARE(v->codecpar->codec_tag, MKTAG('a', 'v', 'c', '1'));
    QCOMPARE(v->codecpar->format, 12);
    QCOMPARE(v->codecpar->width, 320);
    QCOMPARE(v->codecpar->height, 240);
    QCOMPARE(v->codecpar->extradata_size, int(f.videoConfig.size()));
    QVERIFY(std::equal(f.videoConfig.begin(), f.videoConfig.end(), v->codecpar->extradata));
    // FFmpeg requires zeroed padding behind extradata, not counted in extradata_size, because its
    // readers may run past the end.
    for (int i = 0; i < AV_INPUT_BUFFER_PADDING_SIZE; ++i)
        QCOMPARE(int(v->codecpar->extradata[f.videoConfig.size() + static_cast<size_t>(i)]), 0);
    QCOMPARE(v->avg_frame_rate.num, 1); // 2 packets / 2 s
    QCOMPARE(v->avg_frame_rate.den, 1);
}

void TestContainerAV::audioOnlyStreams()
{
    const std::vector<uint8_t> bytes = TarnFixture::layout("aaaaa", 2).bytes();
    TarnMemorySource src(bytes.data(), bytes.size());
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);
    QCOMPARE(dm.streamCount(), 1);
    QVERIFY(!dm.stream(1));
    QCOMPARE(dm.stream(0)->avg_frame_rate.num, 5); // 5 packets / 2 s
    QCOMPARE(dm.stream(0)->avg_frame_rate.den, 2);
    QCOMPARE(dm.indexEntryCount(1), 0);
}

void TestContainerAV::packets()
{
    const TarnFixture f = mixedFile();
    const std::vector<uint8_t> bytes = f.bytes();
    TarnMemorySource src(bytes.data(), bytes.size());
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);
    const TarnDemuxContext *ctx = dm.context();
    QCOMPARE(ctx->total, 5);

    const int stream[] = {0, 1, 0, 1, 0};
    const int flags[] = {1, 1, 1, 0, 1};
    // Four audio packets counted over 2 s make 500,000 us each. A video packet here has the time
    // of as many audio packets as precede it: one before the S gives 500,000, two before the v
    // give 1,000,000.
    const int64_t ts[] = {0, 500000, 500000, 1000000, 1000000};
    AVPacketPtr pkt;
    for (int n = 0; n < 5; ++n) {
        const TarnIndexEntry &e = ctx->order[static_cast<size_t>(n)];
        QCOMPARE(dm.readPacket(pkt.p), 0);
        QCOMPARE(pkt.p->stream_index, stream[n]);
        QCOMPARE(pkt.p->flags, flags[n]);
        QCOMPARE(pkt.p->pts, ts[n]);
        QCOMPARE(pkt.p->dts, ts[n]);
        QCOMPARE(pkt.p->pos, e.pos);
        // The stored size includes the flag byte, which is not delivered: packet 0 takes 3 bytes
        // and yields 2, starting at e.pos + 1, while pos still names the flag byte.
        QCOMPARE(pkt.p->size, int(e.size) - 1);
        QVERIFY(std::memcmp(pkt.p->data, bytes.data() + e.pos + 1, e.size - 1) == 0);
    }
    QCOMPARE(dm.readPacket(pkt.p), AVERROR_EOF);
    QCOMPARE(pkt.p->size, 0);
}

void TestContainerAV::audioIndex()
{
    const TarnFixture f = mixedFile();
    const std::vector<uint8_t> bytes = f.bytes();
    TarnMemorySource src(bytes.data(), bytes.size());
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);
    const TarnDemuxContext *ctx = dm.context();

    AVStream *audio = dm.stream(0);
    QCOMPARE(avformat_index_get_entries_count(audio), 3);
    QCOMPARE(dm.indexEntryCount(0), 3);
    const int numbers[] = {0, 2, 4};
    for (int q = 0; q < 3; ++q) {
        const AVIndexEntry *e = avformat_index_get_entry(audio, q);
        QVERIFY(e);
        const TarnIndexEntry &stored = ctx->order[static_cast<size_t>(numbers[q])];
        // min_distance carries the packet's number in stored order, which leads from an audio
        // entry back to ctx->order.
        QCOMPARE(e->min_distance, numbers[q]);
        QCOMPARE(e->pos, stored.pos);
        QCOMPARE(e->timestamp, int64_t(q) * 500000);
        QCOMPARE(e->size, int(stored.size));
        QCOMPARE(e->flags & 3, 0);
        QCOMPARE(dm.indexEntry(0, q), e);
    }
    QVERIFY(!dm.indexEntry(0, 3));

    QCOMPARE(dm.indexEntryCount(1), 2);
    QCOMPARE(dm.indexEntry(1, 0)->flags & 3, 2);
    QCOMPARE(dm.indexEntry(1, 1)->flags & 3, 1);
    QCOMPARE(dm.indexEntry(1, 1)->timestamp, int64_t(1000000));

    // Audio entries have flags 0, so without AVSEEK_FLAG_ANY the search would not accept them as
    // keyframes. 700,000 lies between entries 1 and 2: backward gives 1, forward gives 2.
    QCOMPARE(av_index_search_timestamp(audio, 700000, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD), 1);
    QCOMPARE(dm.indexSearchTimestamp(0, 700000, AVSEEK_FLAG_ANY), 2);
    QCOMPARE(dm.indexSearchTimestamp(0, 1000000, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD), 2);
}

void TestContainerAV::openFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");

    const auto bytesOf = [](const std::vector<uint8_t> &v) {
        return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
    };
    // The literal is split because the f of ftyp is a hex digit and would be read as part of \x18.
    // The length 16 is given because the text starts with zero bytes.
    QTest::newRow("not packed media") << QByteArray("\x00\x00\x00\x18"
                                                    "ftypmp42rest",
                                                    16)
                                      << AVERROR_INVALIDDATA;
    QTest::newRow("empty") << QByteArray() << AVERROR_INVALIDDATA;
    std::vector<uint8_t> cut = TarnFixture::layout("aaaa", 1).bytes();
    // Each index entry here takes 2 bytes, so 3 bytes hold one whole entry and only the descriptor
    // of the next.
    cut.resize(TarnFixture::layout("aaaa", 1).headerBytes().size() + 3);
    QTest::newRow("index cut short") << bytesOf(cut) << AVERROR_EXIT;
    TarnFixture zero = TarnFixture::layout("aa", 1);
    zero.audioPackets = 0;
    QTest::newRow("no audio packets") << bytesOf(zero.bytes()) << AVERROR_INVALIDDATA;
}

void TestContainerAV::openFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    TarnMemorySource src(reinterpret_cast<const uint8_t *>(bytes.constData()),
                         static_cast<size_t>(bytes.size()));
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), code);
    QVERIFY(!dm.errorText().empty());
    QCOMPARE(dm.streamCount(), 0);
    QVERIFY(!dm.formatContext());
    AVPacketPtr pkt;
    // A demuxer whose open failed must still answer a read, with end of file.
    QCOMPARE(dm.readPacket(pkt.p), AVERROR_EOF);
}

void TestContainerAV::callbackShortRead()
{
    TarnFixture f;
    f.audioPackets = 2;
    f.entry(0x10, 30);
    f.packet(0, 30, 1);
    f.entry(0x10, 30);
    f.packet(0, 30, 2);
    CallbackInput in;
    in.bytes = f.bytes();
    const size_t dataStart = f.headerBytes().size() + f.index.size();
    // Leaves the first 30-byte packet whole and 15 bytes of the second.
    in.visible = dataStart + 45;
    TarnCallbackSource src(&in, &CallbackInput::read, &CallbackInput::seek);
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);

    AVPacketPtr pkt;
    QCOMPARE(dm.readPacket(pkt.p), 0);
    QCOMPARE(dm.readPacket(pkt.p), AVERROR(EAGAIN));
    // The failed read must not advance next, or the retry would skip the half-arrived packet.
    QCOMPARE(dm.context()->next, 1);
    in.visible = SIZE_MAX;
    QCOMPARE(dm.readPacket(pkt.p), 0);
    QCOMPARE(pkt.p->size, 29);
    QVERIFY(std::memcmp(pkt.p->data, in.bytes.data() + dataStart + 31, 29) == 0);
    QCOMPARE(dm.readPacket(pkt.p), AVERROR_EOF);
}

void TestContainerAV::seekPassesThrough()
{
    const std::string letters = std::string("S") + std::string(9, 'a') + "S" + std::string(9, 'a');
    const std::vector<uint8_t> bytes = TarnFixture::layout(letters, 1).bytes();
    TarnMemorySource src(bytes.data(), bytes.size());
    TarnAVDemuxer dm;
    QCOMPARE(dm.open(src), 0);
    // 18 audio packets in 1 s: D = 55,555 us; audio packet 12 is packet 14, nearest seek point 10.
    QCOMPARE(dm.seek(1, 12 * 55555 + 1, 0), 0);
    avformat_flush(dm.formatContext()); // what the decoder does after every seek
    AVPacketPtr pkt;
    QCOMPARE(dm.readPacket(pkt.p), 0);
    QCOMPARE(pkt.p->stream_index, 1);
    QCOMPARE(pkt.p->pos, dm.context()->order[10].pos);
}

QTEST_APPLESS_MAIN(TestContainerAV)
#include "tst_container_av.moc"
