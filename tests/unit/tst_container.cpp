/*
 * Tests the tarn reader, writer and H.264 packet classifier on files built in memory. TarnFixture
 * assembles header, index and packet data as bytes, and Opened or GrowingSource feeds them to a
 * TarnDemuxContext. tarn_read_header has to run first: it fills the context's order, total and
 * dataOffset. After that, next names the packet that tarn_read_packet returns, tarn_read_seek
 * moves it, and some tests set it by hand to place the reader. The writer is checked against the
 * fixture's own bytes, so both sides are held to one layout.
 */
#include "tarn_demux.h"
#include "tarn_mux.h"
#include "tst_container_fixture.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Copies the bytes, so the result outlives the vector. The size has to fit an int.
QByteArray toBytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
}

// The pointer borrows from b and is valid only while that array lives unchanged.
const uint8_t *raw(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Layout letters for a long file: a seek point every step packets, audio at odd positions.
std::string grid(int total, int step)
{
    // For example, grid(6, 4) gives "SavaSa". An even step keeps the seek points off the odd
    // positions, so grid(1000, 50) holds exactly 500 audio packets; an odd step would replace some
    // of them.
    std::string s;
    for (int j = 0; j < total; ++j)
        s += j % step == 0 ? 'S' : (j % 2 ? 'a' : 'v');
    return s;
}

// A memory source that shows only its first `visible` bytes, like a file still being fetched,
// and can be told to fail.
class GrowingSource : public TarnSource
{
public:
    explicit GrowingSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    int visible = INT_MAX;
    // When not 0, read() returns this value as it is and the position stays where it was.
    int readError = 0;
    int64_t seekResult = -2; // -2: land where asked
    int reads = 0;

    int read(uint8_t *buf, int size) override
    {
        ++reads;
        if (readError)
            return readError;
        const int end = std::min(visible, static_cast<int>(m_bytes.size()));
        // With 60 bytes visible, the position at 50 and 32 asked for, n is 10; the next call gives
        // 0, which is how the end looks to the reader. The outer max covers a position already
        // beyond the visible part, where the difference is negative. Raising visible later lets
        // the same position deliver more.
        const int n = std::max(0, std::min(size, end - static_cast<int>(m_pos)));
        std::memcpy(buf, m_bytes.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }
    int64_t seek(int64_t offset) override
    {
        // A forced result leaves m_pos alone, so the source neither moves nor pretends to have
        // moved.
        if (seekResult != -2)
            return seekResult;
        // Offsets beyond the visible part are accepted; read() then delivers 0 bytes.
        m_pos = offset;
        return offset;
    }

private:
    QByteArray m_bytes;
    int64_t m_pos = 0;
};

// Keeps a file's bytes, its source and its context together for one test. The member order
// matters: source is built from bytes and ctx from source, and C++ initialises members in the
// order of their declaration, whatever the initialiser list says.
struct Opened
{
    // raw() is given the member, not the parameter, because callers pass temporaries that are gone
    // after the constructor.
    explicit Opened(const QByteArray &b) : bytes(b), source(raw(bytes), static_cast<size_t>(bytes.size())) {}
    QByteArray bytes;
    TarnMemorySource source;
    TarnDemuxContext ctx{source};
    int open() { return tarn_read_header(&ctx); }
};

} // namespace

class TestContainer : public QObject
{
    Q_OBJECT

private slots:
    void probe_data();
    void probe();
    void header();
    void index_data();
    void index();
    void offsetsAndTimestamps();
    void packetFlags_data();
    void packetFlags();
    void shortRead();
    void sourceFailures();
    void seek_data();
    void seek();
    void writer_data();
    void writer();
    void h264Kind_data();
    void h264Kind();
};

// The score is 100 when the input starts with the four magic bytes in lower case, and 0 otherwise,
// including inputs shorter than the magic.
void TestContainer::probe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("score");
    QTest::newRow("magic alone") << QByteArray("mp4s") << 100;
    // The length of 13 is 4 + 2 + 7; without it the array would end at the zero byte.
    QTest::newRow("magic then anything") << QByteArray("mp4s\xff\x00garbage", 13) << 100;
    QTest::newRow("three bytes") << QByteArray("mp4") << 0;
    QTest::newRow("upper case") << QByteArray("MP4S....") << 0;
    QTest::newRow("shifted") << QByteArray("xmp4s...") << 0;
    // The literal is split because a hex escape takes in all hex digits that follow: the f of
    // "ftyp" would otherwise become part of \x20.
    QTest::newRow("mp4 box") << QByteArray("\x00\x00\x00\x20"
                                           "ftypisom",
                                           12)
                             << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestContainer::probe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, score);
    QCOMPARE(tarn_probe(raw(bytes), static_cast<size_t>(bytes.size())), score);
}

void TestContainer::header()
{
    TarnFixture f;
    f.reserved = 0xa7;
    f.videoFlag = 0x80; // any non-zero value means video
    f.duration = 4;
    f.sampleFormat = 0x0102;
    f.audioConfig = {0x11, 0x90, 0x56};
    f.channels = 6;
    f.sampleRate = 48000;
    f.pixelFormat = 0x0304;
    f.videoConfig = {0x01, 0x42, 0xc0, 0x1e, 0xff, 0xe1, 0x00};
    f.width = 1920;
    f.height = 1080;
    // The pattern is audio, audio, video, so 150 entries make 100 audio and 50 video packets.
    for (int n = 0; n < 150; ++n) {
        const bool audio = n % 3 != 2;
        // In a descriptor the high four bits hold the width code of the size field and the low
        // four the packet kind: 0x10 is audio with a one-byte size, 0x12 a seek point with a
        // one-byte size.
        f.entry(audio ? 0x10 : 0x12, 2);
        f.packet(0, 2, static_cast<uint8_t>(n));
        (audio ? f.audioPackets : f.videoPackets) += 1;
    }
    QCOMPARE(f.audioPackets, 100u);

    Opened o(toBytes(f.bytes()));
    QCOMPARE(o.open(), 0);
    const TarnHeader &h = o.ctx.header;
    QCOMPARE(o.ctx.reserved, 0xa7);
    QCOMPARE(o.ctx.hasVideo, 1);
    QCOMPARE(h.duration, 4u);
    QCOMPARE(h.audioPackets, 100u);
    QCOMPARE(h.videoPackets, 50u);
    QCOMPARE(h.sampleFormat, 0x0102);
    QCOMPARE(h.audioConfig, f.audioConfig);
    QCOMPARE(h.channels, 6);
    QCOMPARE(h.sampleRate, 48000);
    QCOMPARE(h.pixelFormat, 0x0304);
    QCOMPARE(h.videoConfig, f.videoConfig);
    QCOMPARE(h.width, 1920);
    QCOMPARE(h.height, 1080);
    // 4 s over 100 audio packets is 40,000 us each. Video packets do not count here.
    QCOMPARE(o.ctx.packetDuration, int64_t(40000));
    // Whole audio packets per second, times five: 100 / 4 * 5 = 125.
    QCOMPARE(o.ctx.seekWindow, int64_t(125));
    QCOMPARE(o.ctx.total, 150);
    QCOMPARE(o.ctx.dataOffset, int64_t(f.headerBytes().size() + f.index.size()));
    QCOMPARE(o.ctx.audio.size(), size_t(100));
    QCOMPARE(o.ctx.video.size(), size_t(50));
    QCOMPARE(o.ctx.next, 0);

    // D and the window round down, the window after dividing: floor(7 / 2) * 5.
    TarnFixture g = TarnFixture::layout("aaaaaaa", 2);
    Opened audioOnly(toBytes(g.bytes()));
    QCOMPARE(audioOnly.open(), 0);
    QCOMPARE(audioOnly.ctx.hasVideo, 0);
    QCOMPARE(audioOnly.ctx.packetDuration, int64_t(285714));
    QCOMPARE(audioOnly.ctx.seekWindow, int64_t(15));
    // Seven index entries of two bytes each, a descriptor and a one-byte size.
    QCOMPARE(audioOnly.ctx.dataOffset, int64_t(g.headerBytes().size() + 14));
}

void TestContainer::index_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<uint>>("sizes");
    QTest::addColumn<QVector<int>>("kinds");
    QTest::addColumn<qint64>("dataOffset"); // -1: not checked

    // Width codes: an audio entry with the code under test, then one with code 1 and size 7, which
    // is only read right if the first size field took exactly its width.
    const uint32_t values[5] = {0, 0xab, 0x1234, 0x012345, 0x01234567};
    // Codes 1 to 3 mean that many size bytes; 0 and 4 to 15 all mean four. Code 2 therefore gives
    // the size 0x1234, and code 9 gives 0x01234567. No packet data follows the index in these
    // files: reading the header must succeed without it.
    for (int code = 0; code < 16; ++code) {
        const int width = code >= 1 && code <= 3 ? code : 4;
        TarnFixture f;
        f.audioPackets = 2;
        f.duration = 10;
        f.entry(static_cast<uint8_t>(code << 4), values[width]);
        f.entry(0x10, 7);
        const qint64 offset = static_cast<qint64>(f.headerBytes().size() + f.index.size());
        QTest::addRow("width code %d", code)
            << toBytes(f.bytes()) << 0 << QVector<uint>{values[width], 7} << QVector<int>{0, 0} << offset;
    }

    {
        // The layout letters a, v, S and k stand for kinds 0 to 3, and the sizes count up from 2.
        TarnFixture f = TarnFixture::layout("avSk", 1);
        QTest::newRow("kinds") << toBytes(f.bytes()) << 0 << QVector<uint>{2, 3, 4, 5}
                               << QVector<int>{0, 1, 2, 3} << qint64(-1);
    }
    {
        // Three audio entries against Na = 2 and Nv = 1: the third is consumed and skipped.
        TarnFixture f;
        f.videoFlag = 1;
        f.audioPackets = 2;
        f.videoPackets = 1;
        f.entry(0x10, 5);
        f.entry(0x20, 6);
        f.entry(0x40, 9);
        // The index takes 2 + 3 + 5 = 10 bytes. The skipped entry's five bytes belong to it, so
        // packet data starts after them even though only two packets are kept.
        const qint64 offset = static_cast<qint64>(f.headerBytes().size() + f.index.size());
        QTest::newRow("audio over count")
            << toBytes(f.bytes()) << 0 << QVector<uint>{5, 6} << QVector<int>{0, 0} << offset;
    }
    {
        TarnFixture f;
        f.videoFlag = 1;
        f.audioPackets = 1;
        f.videoPackets = 1;
        // Kinds 1 and 2 draw on the same videoPackets count, so this seek point already uses it
        // up.
        f.entry(0x12, 5);
        f.entry(0x31, 8); // a second video entry: skipped, and the audio entry never comes
        const qint64 offset = static_cast<qint64>(f.headerBytes().size() + f.index.size());
        QTest::newRow("video over count")
            << toBytes(f.bytes()) << 0 << QVector<uint>{5} << QVector<int>{2} << offset;
    }
    {
        TarnFixture f;
        f.audioPackets = 2;
        f.entry(0x10, 5);
        f.entry(0x12, 6); // video entry in an audio-only file
        QTest::newRow("video entry without video")
            << toBytes(f.bytes()) << 0 << QVector<uint>{5} << QVector<int>{0} << qint64(-1);
    }
    {
        TarnFixture f = TarnFixture::layout("aaa", 1);
        // Without data the input stops right behind the last size field, which must not be taken
        // for a cut index.
        f.data.clear();
        QTest::newRow("index ends at the end of input")
            << toBytes(f.bytes()) << 0 << QVector<uint>{2, 3, 4} << QVector<int>{0, 0, 0} << qint64(-1);
    }

    // Adds a row that expects an error code. The file is cut to at most cut bytes, and the default
    // keeps it whole. The bytes are built on the spot, so the fixture can be changed or reused
    // after the call.
    const auto fails = [](const char *name, const TarnFixture &f, int code, size_t cut = SIZE_MAX) {
        std::vector<uint8_t> b = f.bytes();
        b.resize(std::min(cut, b.size()));
        QTest::newRow(name) << toBytes(b) << code << QVector<uint>{} << QVector<int>{} << qint64(-1);
    };
    {
        TarnFixture f = TarnFixture::layout("aaaa", 1);
        f.data.clear();
        const size_t head = f.headerBytes().size();
        // Entries take two bytes here, so head + 5 keeps two entries and the descriptor of the
        // third, while head + 6 keeps three whole entries of the four declared. The data was
        // cleared above so that nothing behind the index can be read as part of it.
        fails("input ends inside a size field", f, TARN_ERROR_EXIT, head + 5);
        fails("input ends after a descriptor", f, TARN_ERROR_EXIT, head + 6);
        fails("input ends inside the header", f, TARN_ERROR_EXIT, head - 3);
        fails("input ends inside the magic", f, TARN_ERROR_EXIT, 2);
    }
    {
        // The long duration keeps the packet duration above 0: 10^12 us / 2^29 is about 1,862. The
        // count is thus not refused on that ground, and the reader gets as far as the missing
        // entries.
        TarnFixture f = TarnFixture::layout("aa", 1000000);
        f.audioPackets = 1u << 29; // far more entries declared than the input holds
        fails("declared count beyond the input", f, TARN_ERROR_EXIT);
    }
    {
        TarnFixture f = TarnFixture::layout("aa", 1);
        f.entry(0x10, 3); // an over-count entry cut in the middle also ends the index early
        f.audioPackets = 2;
        f.videoFlag = 1;
        f.videoPackets = 1;
        // Drops the size byte of the third entry. The cut passed below is needed as well, or the
        // first byte of packet data would be read in its place.
        f.index.pop_back();
        fails("input ends inside a skipped entry", f, TARN_ERROR_EXIT,
              f.headerBytes().size() + f.index.size());
    }
    {
        TarnFixture f = TarnFixture::layout("aa", 1);
        // The audio packet count is the divisor of the packet duration, so 0 has to be refused
        // before the division.
        f.audioPackets = 0;
        fails("audio packet count 0", f, TARN_ERROR_INVALIDDATA);
    }
    {
        // The duration in seconds is the divisor of the seek window, and a duration of 0 would
        // also make each packet 0 us long.
        TarnFixture f = TarnFixture::layout("aa", 0);
        fails("duration 0", f, TARN_ERROR_INVALIDDATA);
    }
    {
        TarnFixture f = TarnFixture::layout("aa", 1);
        f.audioPackets = 1000001; // D would be 0
        fails("more audio packets than microseconds", f, TARN_ERROR_INVALIDDATA);
    }
    {
        TarnFixture f = TarnFixture::layout("aa", 1);
        f.videoFlag = 1;
        f.audioPackets = 1u << 29;
        f.videoPackets = 1u << 29;
        fails("counts beyond any file below 2 GiB", f, TARN_ERROR_INVALIDDATA);
    }
    // Only 0 to 3 are packet kinds. A good entry comes first, so index() also sees that nothing
    // read before the error is left in the context.
    for (uint8_t low : {4, 5, 8, 12, 15}) {
        TarnFixture f;
        f.videoFlag = 1;
        f.audioPackets = 1;
        f.videoPackets = 1;
        f.entry(0x10, 3);
        f.entry(static_cast<uint8_t>(0x10 | low), 3);
        QTest::addRow("descriptor kind %d", low) << toBytes(f.bytes()) << TARN_ERROR_INVALIDDATA
                                                 << QVector<uint>{} << QVector<int>{} << qint64(-1);
    }
    {
        TarnFixture f;
        f.audioPackets = 1;
        // A size includes the packet's flag byte, so the smallest possible one is 1.
        f.entry(0x10, 0);
        fails("size 0", f, TARN_ERROR_INVALIDDATA);
    }
    {
        TarnFixture f;
        f.audioPackets = 1;
        // Sizes have to stay below 2^30; the row "size 2^30 - 1" covers the largest one accepted.
        f.entry(0x40, 1u << 30);
        fails("size 2^30", f, TARN_ERROR_INVALIDDATA);
    }
    {
        TarnFixture f;
        f.audioPackets = 1;
        // Width code 0 also reads four bytes. Taken as a signed number this size would be -1 and
        // pass an upper limit.
        f.entry(0x00, 0xffffffffu);
        fails("size 2^32 - 1", f, TARN_ERROR_INVALIDDATA);
    }
    {
        TarnFixture f;
        f.audioPackets = 1;
        f.entry(0x40, (1u << 30) - 1);
        QTest::newRow("size 2^30 - 1")
            << toBytes(f.bytes()) << 0 << QVector<uint>{(1u << 30) - 1} << QVector<int>{0} << qint64(-1);
    }
    {
        // The second packet would end at 2^31 - 2 + data offset: beyond the signed 32-bit range.
        TarnFixture f;
        f.audioPackets = 2;
        f.entry(0x40, (1u << 30) - 1);
        f.entry(0x40, (1u << 30) - 1);
        fails("data beyond 2 GiB", f, TARN_ERROR_INVALIDDATA);
    }
}

void TestContainer::index()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QVector<uint>, sizes);
    QFETCH(QVector<int>, kinds);
    QFETCH(qint64, dataOffset);

    Opened o(bytes);
    QCOMPARE(o.open(), result);
    // A failed open must leave an error text and an empty context, so that a later read reports
    // the end of the file instead of returning packets from a half-read index.
    if (result < 0) {
        QVERIFY(!o.ctx.error.empty());
        QCOMPARE(o.ctx.total, 0);
        QVERIFY(o.ctx.order.empty());
        TarnPacket pkt;
        QCOMPARE(tarn_read_packet(&o.ctx, &pkt), TARN_ERROR_EOF);
        return;
    }
    QCOMPARE(o.ctx.total, sizes.size());
    for (int n = 0; n < sizes.size(); ++n) {
        QCOMPARE(o.ctx.order[static_cast<size_t>(n)].size, sizes[n]);
        QCOMPARE(int(o.ctx.order[static_cast<size_t>(n)].kind), kinds[n]);
        // The number is the packet's position in order, the value that next refers to.
        QCOMPARE(o.ctx.order[static_cast<size_t>(n)].number, n);
    }
    if (dataOffset >= 0)
        QCOMPARE(o.ctx.dataOffset, dataOffset);
}

void TestContainer::offsetsAndTimestamps()
{
    TarnFixture f = TarnFixture::layout("avvakaSa", 2);
    Opened o(toBytes(f.bytes()));
    QCOMPARE(o.open(), 0);
    const int64_t d = 500000; // 2 s over 4 audio packets
    QCOMPARE(o.ctx.packetDuration, d);
    // Audio packet q starts at q * D. A video packet gets D times the number of audio packets
    // before it: the k at position 4 follows two of them, so its time is 2 * D, the same as that
    // of the audio packet after it.
    const int64_t expectedTs[] = {0, d, d, d, 2 * d, 2 * d, 3 * d, 3 * d};
    // Audio is stream 0; the three video kinds share stream 1.
    const int expectedStream[] = {0, 1, 1, 0, 1, 0, 1, 0};

    // Packets lie back to back in index order, so adding up the sizes must give each position and
    // finally the length of the file.
    int64_t pos = o.ctx.dataOffset;
    TarnPacket pkt;
    for (int n = 0; n < 8; ++n) {
        const TarnIndexEntry &e = o.ctx.order[static_cast<size_t>(n)];
        QCOMPARE(e.pos, pos);
        QCOMPARE(e.timestamp, expectedTs[n]);
        QCOMPARE(tarn_read_packet(&o.ctx, &pkt), 0);
        QCOMPARE(pkt.number, n);
        QCOMPARE(pkt.stream, expectedStream[n]);
        QCOMPARE(pkt.timestamp, expectedTs[n]);
        QCOMPARE(pkt.pos, pos);
        QCOMPARE(pkt.data.size(), size_t(e.size));
        const QByteArray stored = o.bytes.mid(static_cast<int>(pos), static_cast<int>(e.size));
        QCOMPARE(toBytes(pkt.data), stored);
        // data holds the whole stored packet with its leading flag byte, while the payload leaves
        // that byte out.
        QCOMPARE(pkt.payloadSize(), size_t(e.size) - 1);
        pos += e.size;
    }
    QCOMPARE(pos, int64_t(o.bytes.size()));
    QCOMPARE(tarn_read_packet(&o.ctx, &pkt), TARN_ERROR_EOF);
    // Reading at the end does not move next any further.
    QCOMPARE(o.ctx.next, 8);

    // Reading resumes at any packet: the reader repositions by itself.
    o.ctx.next = 3;
    QCOMPARE(tarn_read_packet(&o.ctx, &pkt), 0);
    QCOMPARE(pkt.number, 3);
    QCOMPARE(pkt.pos, o.ctx.order[3].pos);
}

// The resulting flags are the stored flag byte, with bit 0 added for every kind except 1. A flag
// byte of 4 on a key video packet gives 4 | 1 = 5; on ordinary video it stays 4.
void TestContainer::packetFlags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flagByte");
    QTest::addColumn<int>("flags");
    QTest::newRow("audio") << 0 << 0 << 1;
    QTest::newRow("video, flag byte 0") << 1 << 0 << 0;
    QTest::newRow("video, flag byte key") << 1 << 1 << 1;
    QTest::newRow("seek point") << 2 << 0 << 1;
    QTest::newRow("key video") << 3 << 0 << 1;
    QTest::newRow("video, discard") << 1 << 4 << 4;
    QTest::newRow("key video, discard") << 3 << 4 << 5;
    QTest::newRow("audio, all bits") << 0 << 0xfe << 0xff;
}

void TestContainer::packetFlags()
{
    QFETCH(int, kind);
    QFETCH(int, flagByte);
    QFETCH(int, flags);
    TarnFixture f;
    f.videoFlag = 1;
    f.audioPackets = 1;
    f.videoPackets = 1;
    // An audio packet always leads, because a file whose audio count is 0 is refused.
    f.entry(0x10, 3);
    f.packet(0, 3, 0);
    f.entry(static_cast<uint8_t>(0x10 | kind), 4);
    f.packet(static_cast<uint8_t>(flagByte), 4, 1);
    // An audio packet under test is the second one in the file; with a count of 1 it would be
    // skipped as over the count.
    if (kind == 0) {
        f.audioPackets = 2;
        f.videoPackets = 0;
    }
    Opened o(toBytes(f.bytes()));
    QCOMPARE(o.open(), 0);
    TarnPacket pkt;
    QCOMPARE(tarn_read_packet(&o.ctx, &pkt), 0);
    // The first read only gets past the leading audio packet; this one returns the packet under
    // test.
    QCOMPARE(tarn_read_packet(&o.ctx, &pkt), 0);
    QCOMPARE(pkt.kind, kind);
    QCOMPARE(pkt.flags, flags);
    QCOMPARE(pkt.stream, kind == 0 ? 0 : 1);
}

void TestContainer::shortRead()
{
    TarnFixture f;
    f.audioPackets = 2;
    f.entry(0x10, 40);
    f.packet(0, 40, 1);
    f.entry(0x20, 50000); // larger than the input's buffer
    f.packet(0, 50000, 2);
    const QByteArray bytes = toBytes(f.bytes());
    const int dataStart = static_cast<int>(f.headerBytes().size() + f.index.size());

    GrowingSource src(bytes);
    // Header and index are complete, but only 10 of the first packet's 40 bytes are there.
    src.visible = dataStart + 10;
    TarnDemuxContext ctx(src);
    QCOMPARE(tarn_read_header(&ctx), 0);
    TarnPacket pkt;
    QCOMPARE(tarn_read_packet(&ctx, &pkt), TARN_ERROR_EAGAIN);
    QCOMPARE(ctx.next, 0);
    // Asking again without new data must give the same answer, and next must still point at the
    // packet that was not delivered.
    QCOMPARE(tarn_read_packet(&ctx, &pkt), TARN_ERROR_EAGAIN);
    QCOMPARE(ctx.next, 0);

    // Now the first packet is whole and the second has 20,000 of its 50,000 bytes.
    src.visible = dataStart + 40 + 20000;
    QCOMPARE(tarn_read_packet(&ctx, &pkt), 0);
    QCOMPARE(toBytes(pkt.data), bytes.mid(dataStart, 40));
    QCOMPARE(ctx.next, 1);
    QCOMPARE(tarn_read_packet(&ctx, &pkt), TARN_ERROR_EAGAIN);
    QCOMPARE(ctx.next, 1);

    src.visible = INT_MAX;
    QCOMPARE(tarn_read_packet(&ctx, &pkt), 0);
    QCOMPARE(pkt.data.size(), size_t(50000));
    // The comparison with the file shows that the earlier attempt neither lost nor repeated bytes:
    // the retry starts again at the packet's beginning.
    QCOMPARE(toBytes(pkt.data), bytes.mid(dataStart + 40));
    QCOMPARE(tarn_read_packet(&ctx, &pkt), TARN_ERROR_EOF);

    // None of the packet's bytes present: the end of the input, not a short read.
    GrowingSource empty(bytes);
    empty.visible = dataStart;
    TarnDemuxContext ctx2(empty);
    QCOMPARE(tarn_read_header(&ctx2), 0);
    QCOMPARE(tarn_read_packet(&ctx2, &pkt), TARN_ERROR_EOF);
    QCOMPARE(ctx2.next, 0);
}

void TestContainer::sourceFailures()
{
    // Packets larger than the input's buffer, so that packet 2 is not buffered by the header read.
    TarnFixture f;
    f.audioPackets = 3;
    for (uint8_t n = 0; n < 3; ++n) {
        // Width code 3, although two bytes would hold 40,000: the reader has to follow the code,
        // not the size.
        f.entry(0x30, 40000);
        f.packet(0, 40000, n);
    }
    const QByteArray bytes = toBytes(f.bytes());
    {
        GrowingSource src(bytes);
        TarnDemuxContext ctx(src);
        QCOMPARE(tarn_read_header(&ctx), 0);
        // Set only after the header was read, so the failure hits the packet read. The source's
        // code must come back unchanged, with next still at 2.
        src.readError = -EIO;
        ctx.next = 2;
        TarnPacket pkt;
        QCOMPARE(tarn_read_packet(&ctx, &pkt), -EIO);
        QCOMPARE(ctx.next, 2);
    }
    {
        GrowingSource src(bytes);
        TarnDemuxContext ctx(src);
        QCOMPARE(tarn_read_header(&ctx), 0);
        ctx.next = 2; // not where the input stands: the reader must reposition
        src.seekResult = -ESPIPE;
        TarnPacket pkt;
        QCOMPARE(tarn_read_packet(&ctx, &pkt), -ESPIPE);
        // The source now claims to have landed at offset 3 instead of at packet 2. That is no
        // error code of its own, so the reader answers with -1.
        src.seekResult = 3;
        QCOMPARE(tarn_read_packet(&ctx, &pkt), -1);
        QCOMPARE(ctx.next, 2);
    }
    {
        GrowingSource src(bytes);
        src.readError = -EIO;
        TarnDemuxContext ctx(src);
        QCOMPARE(tarn_read_header(&ctx), -EIO);
        QCOMPARE(ctx.total, 0);
    }
}

// The flags choose the direction: 0 takes the nearest seek point, 16 seeks forward and 1 backward.
// cur is the packet from which the seek starts.
void TestContainer::seek_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("cur");
    QTest::addColumn<int>("flags");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<int>("expected"); // -1: end of file

    // 1,000 packets over 10 s: audio packet q is packet 2q + 1, D = 20,000 us, window 250 packets,
    // seek points every 50 packets. The middle of audio packet q is q * D + D / 2.
    const QString big = QString::fromStdString(grid(1000, 50));
    const auto at = [](int q, int64_t d) { return qint64(q * d + d / 2); };
    const int64_t d = 20000;
    // The target is packet 61: 50 is 11 packets away and 100 is 39, so 50 wins. For packet 91 in
    // the next row it is 41 against 9.
    QTest::newRow("nearest: the one before") << big << 10 << 0 << 0 << at(30, d) << 50;
    QTest::newRow("nearest: the one after") << big << 10 << 0 << 0 << at(45, d) << 100;
    // Forward takes the seek point before the target only if it lies more than the window of 250
    // ahead of cur. From 200, 450 is exactly 250 ahead, so 500 is chosen; from 199 it is 251 ahead
    // and 450 is taken.
    QTest::newRow("forward: the one before, far enough ahead") << big << 10 << 0 << 16 << at(230, d) << 450;
    QTest::newRow("forward: the one before is too close") << big << 10 << 0 << 16 << at(80, d) << 200;
    QTest::newRow("forward: window not exceeded") << big << 10 << 200 << 16 << at(230, d) << 500;
    QTest::newRow("forward: window just exceeded") << big << 10 << 199 << 16 << at(230, d) << 450;
    // Backward mirrors this with the seek point after the target, which has to lie more than 250
    // behind cur. From 451, 200 is 251 behind and is taken; from 450 it is 250 behind, and the one
    // before the target, 150, is used.
    QTest::newRow("backward: the one after, far enough behind") << big << 10 << 700 << 1 << at(80, d) << 200;
    QTest::newRow("backward: the one after is too close") << big << 10 << 700 << 1 << at(230, d) << 450;
    QTest::newRow("backward: window just exceeded") << big << 10 << 451 << 1 << at(80, d) << 200;
    QTest::newRow("backward: window not exceeded") << big << 10 << 450 << 1 << at(80, d) << 150;
    // The target is packet 941, whose nearest seek point is 950, yet the one before that is
    // expected. A target at or beyond the end gives 950 instead, as the rows below show.
    QTest::newRow("end guard: 950 becomes 900") << big << 10 << 0 << 0 << at(470, d) << 900;
    QTest::newRow("end guard: 900 stays") << big << 10 << 0 << 0 << at(449, d) << 900;
    QTest::newRow("end guard: forward") << big << 10 << 800 << 16 << at(470, d) << 900;
    QTest::newRow("target at the end") << big << 10 << 0 << 0 << qint64(10000000) << 950;
    QTest::newRow("target far beyond the end") << big << 10 << 0 << 16 << qint64(LLONG_MAX) << 950;
    QTest::newRow("negative target") << big << 10 << 500 << 0 << qint64(-5000000) << 0;

    // 99 packets over 1 s: audio packet q is packet 2q + 1, D = 20,408 us, seek points every 10.
    const QString small = QString::fromStdString(grid(99, 10));
    const int64_t ds = 1000000 / 49;
    QTest::newRow("99 packets: no end guard") << small << 1 << 0 << 0 << at(44, ds) << 90;
    // Packet 85 is five away from both 80 and 90.
    QTest::newRow("99 packets: tie goes to the one after") << small << 1 << 0 << 0 << at(42, ds) << 90;
    // The end counts as a candidate: packet 97 is two away from 99 but seven away from 90.
    QTest::newRow("99 packets: nearest is the end") << small << 1 << 0 << 0 << at(48, ds) << -1;
    QTest::newRow("99 packets: target beyond the end") << small << 1 << 0 << 0 << qint64(2000000) << -1;
    QTest::newRow("99 packets: backward from the end") << small << 1 << 98 << 1 << qint64(2000000) << 90;
    QTest::newRow("99 packets: forward beyond the end") << small << 1 << 0 << 16 << qint64(2000000) << -1;

    QTest::newRow("nearest without a seek point before") << "aaaaSaa" << 1 << 0 << 0 << qint64(200000) << 4;
    QTest::newRow("backward without a seek point before") << "aaaaSaa" << 1 << 0 << 1 << qint64(0) << 4;
    QTest::newRow("forward without a seek point after") << "Saaaa" << 1 << 0 << 16 << qint64(800000) << -1;
    // The target is packet 2. The k at position 1 is closer than the S at position 4, but only
    // kind 2 may be chosen.
    QTest::newRow("key video is never a seek point") << "akaaSa" << 1 << 0 << 0 << qint64(300000) << 4;
    QTest::newRow("no seek point at all") << "avava" << 1 << 2 << 0 << qint64(400000) << -1;

    // Audio only, 10 packets over 1 s: D = 100,000 us; the flags do not matter.
    const QString audio = "aaaaaaaaaa";
    QTest::newRow("audio only: nearest") << audio << 1 << 0 << 0 << qint64(350000) << 3;
    QTest::newRow("audio only: forward") << audio << 1 << 0 << 16 << qint64(350000) << 3;
    // The target is divided by D and rounded down, so 399,999 us is still packet 3, and 1,000,000
    // us gives 10, which is the end.
    QTest::newRow("audio only: backward") << audio << 1 << 9 << 1 << qint64(399999) << 3;
    QTest::newRow("audio only: last packet") << audio << 1 << 0 << 0 << qint64(999999) << 9;
    QTest::newRow("audio only: the end") << audio << 1 << 0 << 0 << qint64(1000000) << -1;
    QTest::newRow("audio only: far beyond") << audio << 1 << 0 << 0 << qint64(LLONG_MAX) << -1;
    QTest::newRow("audio only: negative") << audio << 1 << 5 << 0 << qint64(-1) << 0;
}

void TestContainer::seek()
{
    QFETCH(QString, layout);
    QFETCH(int, seconds);
    QFETCH(int, cur);
    QFETCH(int, flags);
    QFETCH(qint64, target);
    QFETCH(int, expected);

    Opened o(toBytes(TarnFixture::layout(layout.toStdString(), static_cast<uint32_t>(seconds)).bytes()));
    QCOMPARE(o.open(), 0);
    // The seek measures its window from next, so this stands in for a reader that has already
    // reached cur.
    o.ctx.next = cur;
    // Seeking returns 0 even when there is no packet to land on; such a seek leaves next at total,
    // and the following read reports the end of the file.
    QCOMPARE(tarn_read_seek(&o.ctx, 0, target, flags), 0);
    TarnPacket pkt;
    if (expected < 0) {
        QCOMPARE(o.ctx.next, o.ctx.total);
        QCOMPARE(tarn_read_packet(&o.ctx, &pkt), TARN_ERROR_EOF);
    } else {
        QCOMPARE(o.ctx.next, expected);
        QCOMPARE(tarn_read_packet(&o.ctx, &pkt), 0);
        QCOMPARE(pkt.number, expected);
        // With video in the file the seek has to land on a seek point; in an audio-only file it
        // may land on any packet.
        if (o.ctx.hasVideo)
            QCOMPARE(pkt.kind, int(TARN_KIND_SEEK_POINT));
    }
}

// The code is the smallest number of bytes that holds the size, so the rows sit on both sides of
// each step. The last one is also the largest size the reader accepts.
void TestContainer::writer_data()
{
    QTest::addColumn<uint>("size");
    QTest::addColumn<int>("code");
    QTest::newRow("1") << 1u << 1;
    QTest::newRow("255") << 255u << 1;
    QTest::newRow("256") << 256u << 2;
    QTest::newRow("65535") << 65535u << 2;
    QTest::newRow("65536") << 65536u << 3;
    QTest::newRow("2^24 - 1") << 0xffffffu << 3;
    QTest::newRow("2^24") << 0x1000000u << 4;
    QTest::newRow("2^30 - 1") << 0x3fffffffu << 4;
}

void TestContainer::writer()
{
    QFETCH(uint, size);
    QFETCH(int, code);
    QCOMPARE(tarn_size_code(size), code);

    // The writer lays out header and index byte for byte as the reader expects.
    TarnFixture f;
    f.videoFlag = 1;
    f.duration = 3;
    f.audioPackets = 2;
    f.videoPackets = 2;
    TarnHeader h;
    h.reserved = f.reserved;
    h.hasVideo = true;
    h.duration = 3;
    h.audioPackets = 2;
    h.sampleFormat = f.sampleFormat;
    h.audioConfig = f.audioConfig;
    h.channels = f.channels;
    h.sampleRate = f.sampleRate;
    h.videoPackets = 2;
    h.pixelFormat = f.pixelFormat;
    h.videoConfig = f.videoConfig;
    h.width = f.width;
    h.height = f.height;
    const std::vector<TarnMuxEntry> entries{{2, size}, {0, 7}, {1, 300}, {0, 1}};
    // The same four entries as above, encoded by hand. For size 256 the code is 2 and the
    // descriptor 0x22; 300 also needs two bytes, hence 0x21 for an ordinary video packet.
    f.entry(static_cast<uint8_t>(code << 4 | 2), size);
    f.entry(0x10, 7);
    f.entry(0x21, 300);
    f.entry(0x10, 1);
    std::vector<uint8_t> out;
    std::string error;
    QCOMPARE(tarn_write_header(h, entries, &out, &error), 0);
    // The writer's output stops after the index: packet data is not part of it.
    std::vector<uint8_t> expected = f.headerBytes();
    expected.insert(expected.end(), f.index.begin(), f.index.end());
    QCOMPARE(toBytes(out), toBytes(expected));

    // The entries hold two audio packets, so a header that declares three contradicts them.
    h.audioPackets = 3;
    QCOMPARE(tarn_write_header(h, entries, &out, &error), TARN_ERROR_EINVAL);
    QVERIFY(!error.empty());
    h.audioPackets = 2;
    // Both large sizes are allowed by themselves. Together they make 2^31 - 2, and the two other
    // packets, at least one byte each, push the data past the signed 32-bit range. The audio count
    // was set back first so that it cannot be the reason for the error.
    const std::vector<TarnMuxEntry> tooLarge{{2, size}, {0, 0x3fffffff}, {1, 0x3fffffff}, {0, 1}};
    QCOMPARE(tarn_write_header(h, tooLarge, &out, &error), TARN_ERROR_EINVAL);
}

void TestContainer::h264Kind_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("lengthSize");
    QTest::addColumn<bool>("key");
    QTest::addColumn<int>("kind");
    // Each unit is a big-endian length followed by that many bytes, and the low five bits of its
    // first byte are the H.264 unit type: 0x65 and 0x25 are type 5, an IDR slice, 0x41 is type 1
    // and 0x06 is type 6, SEI. The explicit array lengths are needed because of the zero bytes.
    const QByteArray idr("\x00\x00\x00\x03\x65\x88\x80", 7);
    const QByteArray sliceKey("\x00\x00\x00\x03\x41\x9a\x00", 7);
    const QByteArray seiThenIdr("\x00\x00\x00\x02\x06\x05\x00\x00\x00\x02\x25\xb8", 12);
    // An IDR slice anywhere in the packet gives kind 2, whatever the container says. Without one,
    // the container's key flag decides between 3 and 1.
    QTest::newRow("IDR slice") << idr << 4 << true << 2;
    QTest::newRow("IDR slice, container says not key") << idr << 4 << false << 2;
    QTest::newRow("IDR after SEI") << seiThenIdr << 4 << true << 2;
    QTest::newRow("key without IDR") << sliceKey << 4 << true << 3;
    QTest::newRow("ordinary slice") << sliceKey << 4 << false << 1;
    QTest::newRow("two-byte lengths") << QByteArray("\x00\x02\x06\x05\x00\x01\x65", 7) << 2 << false << 2;
    // The unit claims 9 bytes where 2 remain, so its type is not counted although it looks like an
    // IDR slice, and the key flag decides.
    QTest::newRow("length beyond the packet") << QByteArray("\x00\x00\x00\x09\x65\x88", 6) << 4 << true << 3;
    QTest::newRow("empty") << QByteArray() << 4 << false << 1;
}

void TestContainer::h264Kind()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, lengthSize);
    QFETCH(bool, key);
    QFETCH(int, kind);
    QCOMPARE(int(tarn_h264_kind(raw(packet), static_cast<size_t>(packet.size()), lengthSize, key)), kind);
}

// Runs the tests without creating an application object: nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestContainer)
#include "tst_container.moc"
