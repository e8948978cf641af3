// The binary bodies of the course service (docs/protocol.md): the 12-byte identifier field,
// the big-endian 64-bit number, and the refresh, exam check and report bodies built from them.
#include "service/servicebody.h"

#include <QtTest>

namespace {

// Two digits make one byte. QByteArray::fromHex skips characters that are not hex digits instead
// of failing, so a typing slip in a literal changes the bytes silently rather than stopping the
// test.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

} // namespace

class TestServiceBody : public QObject
{
    Q_OBJECT

private slots:
    void field12_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("empty") << QByteArray() << hex("000000000000000000000000");
        QTest::newRow("short") << hex("0102") << hex("010200000000000000000000");
        QTest::newRow("eleven") << hex("0102030405060708090a0b") << hex("0102030405060708090a0b00");
        QTest::newRow("twelve") << hex("0102030405060708090a0b0c") << hex("0102030405060708090a0b0c");
        // The thirteenth byte, 0d, is dropped, so the result equals that of the twelve-byte row
        // above.
        QTest::newRow("thirteen cut") << hex("0102030405060708090a0b0c0d") << hex("0102030405060708090a0b0c");
        // Padding goes by the array's size, not by its first zero byte: 00 01 00 keeps its three
        // bytes and gets nine more zeros.
        QTest::newRow("zero bytes kept") << hex("000100") << hex("000100000000000000000000");
        QTest::newRow("trailing zero kept") << hex("ff00") << hex("ff0000000000000000000000");
    }
    void field12()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, field);
        QCOMPARE(ServiceBody::Field12(id).toHex(), field.toHex());
    }

    void number64_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        // The expected column holds hex text, not raw bytes, because number64 compares it directly
        // with the result of toHex().
        QTest::newRow("0") << qint64(0) << QByteArray("0000000000000000");
        QTest::newRow("1") << qint64(1) << QByteArray("0000000000000001");
        // Negative values go out in two's complement: -1 sets all 64 bits, and -2 clears only the
        // lowest one, so its last byte is fe.
        QTest::newRow("-1") << qint64(-1) << QByteArray("ffffffffffffffff");
        QTest::newRow("-2") << qint64(-2) << QByteArray("fffffffffffffffe");
        QTest::newRow("byte order") << qint64(0x0102030405060708) << QByteArray("0102030405060708");
        QTest::newRow("milliseconds") << qint64(1700000000123) << QByteArray("0000018bcfe5687b");
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << QByteArray("7fffffffffffffff");
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << QByteArray("8000000000000000");
    }
    void number64()
    {
        QFETCH(qint64, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ServiceBody::Number64(value).toHex(), bytes);
    }

    // Each body: its bytes for full-length ids, and its length for ids of other lengths
    // (the fields after a short or long id stay in place).
    void bodies_data()
    {
        // The two ids have different fill bytes, so swapped or shifted fields show up in the
        // comparison.
        const QByteArray lid = hex("a1a1a1a1a1a1a1a1a1a1a1a1");
        const QByteArray cid = hex("c0c0c0c0c0c0c0c0c0c0c0c0");
        const QByteArray pad10(10, '\0');
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // Two leading bytes, two 12-byte ids and the 8-byte number make 34 bytes; 77 is 0x4d and
        // lands in the last one.
        QTest::newRow("refresh") << ServiceBody::Refresh(lid, cid, 77)
                                 << hex("0b02a1a1a1a1a1a1a1a1a1a1a1a1c0c0c0c0c0c0c0c0c0c0c0c0000000000000004d");
        // A stamp of 0 is still written, as eight zero bytes, so the length does not change.
        QTest::newRow("refresh without a stamp") << ServiceBody::Refresh(lid, cid, 0)
                                                 << QByteArray("\x0b\x02", 2) + lid + cid + QByteArray(8, '\0');
        // The first id gets ten zeros and the second eleven, so the number still starts at offset
        // 26; -1 fills it with ff.
        QTest::newRow("refresh short ids") << ServiceBody::Refresh(hex("a1a1"), hex("c0"), -1)
                                           << hex("0b02a1a1") + pad10 + hex("c0") + QByteArray(11, '\0') +
                                                  hex("ffffffffffffffff");
        // Each id is 14 bytes here; the two extra letters must be cut and not spill into the next
        // field.
        QTest::newRow("refresh long ids") << ServiceBody::Refresh(lid + "xx", cid + "yy", 1)
                                          << hex("0b02") + lid + cid + hex("0000000000000001");
        QTest::newRow("exam check") << ServiceBody::ExamCheck(lid, hex("e1e1e1e1e1e1e1e1e1e1e1e1"))
                                    << hex("3202a1a1a1a1a1a1a1a1a1a1a1a1e1e1e1e1e1e1e1e1e1e1e1e1");
        QTest::newRow("exam check short id") << ServiceBody::ExamCheck(lid, hex("e1"))
                                             << hex("3202") + lid + hex("e1") + QByteArray(11, '\0');
        // The payload follows the two ids at offset 26, with no length field in front of it.
        QTest::newRow("viewing report") << ServiceBody::Report(ServiceBody::Viewing, lid, cid, hex("0102"))
                                        << hex("6e02") + lid + cid + hex("0102");
        QTest::newRow("exam result report") << ServiceBody::Report(ServiceBody::ExamResult, lid, cid, QByteArray())
                                            << hex("6f02") + lid + cid;
        // An empty second id still takes twelve zero bytes, which keeps the payload byte ff at
        // offset 26.
        QTest::newRow("report short ids") << ServiceBody::Report(ServiceBody::Viewing, hex("a1a1"), QByteArray(), hex("ff"))
                                          << hex("6e02a1a1") + pad10 + QByteArray(12, '\0') + hex("ff");
    }
    // The bodies are already built while bodies_data fills its table, so this slot only compares
    // the bytes.
    void bodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(body.toHex(), expected.toHex());
    }
};

QTEST_GUILESS_MAIN(TestServiceBody)
#include "tst_service_body.moc"
