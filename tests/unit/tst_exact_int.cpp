// Integers read exactly from JSON text: the description stamp "sync" of refresh replies and
// course packages, which is 64-bit and would be rounded by a double.
#include "library/exactint.h"

#include <QtTest>
#include <limits>

using Stamp = std::optional<qint64>;
// Lets the optional travel through QVariant, which addColumn() and QFETCH rely on for their
// values.
Q_DECLARE_METATYPE(Stamp)

namespace {

// The expected result wherever the text holds no exact 64-bit integer for the key; it is distinct
// from zero, which is a valid stamp.
const Stamp None;

} // namespace

class TestExactInt : public QObject
{
    Q_OBJECT

private slots:
    void member_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Stamp>("expected");
        // Doubles of this magnitude are 256 apart, so a detour through one would change the last
        // digits.
        const Stamp big = Q_INT64_C(1700000000123456789);
        QTest::newRow("big stamp") << QByteArray("{\"sync\": 1700000000123456789}") << big;
        // The nested values 1 and 2 must not be taken for the outer member, and the brace within
        // "x}" must not close an object.
        QTest::newRow("beside a description") << QByteArray("{\"crs\":{\"info\":{\"sync\":1},\"data\":[{\"sync\":2},\"x}\"]},\"sync\":1700000000123456789,\"user\":{}}") << big;
        // The first positive integer a double cannot hold; rounding would give 9007199254740992.
        QTest::newRow("2^53 + 1") << QByteArray("{\"sync\":9007199254740993}") << Stamp(Q_INT64_C(9007199254740993));
        QTest::newRow("largest") << QByteArray("{\"sync\":9223372036854775807}") << Stamp(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest") << QByteArray("{\"sync\":-9223372036854775808}") << Stamp(std::numeric_limits<qint64>::min());
        QTest::newRow("negative") << QByteArray("{\"sync\":-5}") << Stamp(-5);
        QTest::newRow("zero") << QByteArray("{\"sync\":0}") << Stamp(0);
        QTest::newRow("spaces and newlines") << QByteArray("{\n \"a\" : [1, {\"b\": true}] ,\r\n\t\"sync\"\t:\n42 }") << Stamp(42);
        // The escape stands for "s", so keys have to be compared after decoding and not as raw
        // bytes.
        QTest::newRow("escaped key") << QByteArray("{\"\\u0073ync\":7}") << Stamp(7);
        QTest::newRow("quote inside a string") << QByteArray("{\"a\":\"\\\"sync\\\":9\",\"sync\":3}") << Stamp(3);
        QTest::newRow("last of two") << QByteArray("{\"sync\":1,\"sync\":2}") << Stamp(2);
        QTest::newRow("after null and false") << QByteArray("{\"a\":null,\"b\":false,\"sync\":11}") << Stamp(11);
        // Values outside the 64-bit range give no result; they are neither clamped nor wrapped.
        QTest::newRow("one above largest") << QByteArray("{\"sync\":9223372036854775808}") << None;
        QTest::newRow("one below smallest") << QByteArray("{\"sync\":-9223372036854775809}") << None;
        QTest::newRow("twenty digits") << QByteArray("{\"sync\":17000000001234567890}") << None;
        QTest::newRow("fraction") << QByteArray("{\"sync\":12.5}") << None;
        // Refused although its value is whole: the form of the number decides, and the same holds
        // for 1e3 below.
        QTest::newRow("integral fraction") << QByteArray("{\"sync\":12.0}") << None;
        QTest::newRow("exponent") << QByteArray("{\"sync\":1e3}") << None;
        QTest::newRow("leading zero") << QByteArray("{\"sync\":012}") << None;
        QTest::newRow("minus alone") << QByteArray("{\"sync\":-}") << None;
        QTest::newRow("string") << QByteArray("{\"sync\":\"1700000000123456789\"}") << None;
        QTest::newRow("object") << QByteArray("{\"sync\":{\"v\":1}}") << None;
        QTest::newRow("missing") << QByteArray("{\"crs\":{\"sync\":5}}") << None;
        QTest::newRow("only nested") << QByteArray("{\"user\":{\"sync\":5},\"x\":[{\"sync\":6}]}") << None;
        QTest::newRow("array document") << QByteArray("[{\"sync\":5}]") << None;
        QTest::newRow("unclosed") << QByteArray("{\"sync\":5") << None;
        // The string already ends at the quote before sync, so what follows it is not valid JSON
        // and the 5 must not be picked up.
        QTest::newRow("unclosed string") << QByteArray("{\"a\":\"b, \"sync\":5}") << None;
        QTest::newRow("empty object") << QByteArray("{}") << None;
        QTest::newRow("empty text") << QByteArray() << None;
        QTest::newRow("number glued to text") << QByteArray("{\"sync\":12ab}") << None;
    }
    void member()
    {
        QFETCH(QByteArray, json);
        QFETCH(Stamp, expected);
        const Stamp got = ExactInt::Member(json, QStringLiteral("sync"));
        QCOMPARE(got.has_value(), expected.has_value());
        // The check above has returned on any mismatch, so both optionals hold a value when they
        // are dereferenced here.
        if (expected)
            QCOMPARE(*got, *expected);
    }

    // Deep nesting and long texts end without exhausting the stack.
    void deepNesting()
    {
        // 200000 nested arrays, all closed again, before the wanted key. A reader that recursed
        // once per level would risk running out of stack, and one that gave up on depth would miss
        // the 8.
        const QByteArray deep = "{\"a\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + ",\"sync\":8}";
        QCOMPARE(ExactInt::Member(deep, QStringLiteral("sync")).value_or(-1), 8);
        // Here nothing is ever closed, so the reader has to stop at the end of the text and return
        // no value.
        const QByteArray open = "{\"a\":" + QByteArray(200000, '{');
        QVERIFY(!ExactInt::Member(open, QStringLiteral("sync")));
    }
};

QTEST_MAIN(TestExactInt)
#include "tst_exact_int.moc"
