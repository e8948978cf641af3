// The range fetcher shared by the media fetcher and the download worker: how it judges a
// reply (announced length, the file's size, the transfer's end) as pure rules, and the class
// itself against a loopback server sending prepared answers into a real file.
#include "net/rangefetch.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The rule tests feed RangeJudge plain numbers from tables. The transfer tests build a raw HTTP
// answer with Head and sometimes Chunked, hand it to a Server, and let RangeFetch continue a local
// file that already holds the start of `publisher`. That buffer is filled in initTestCase, because
// the expected files and the answers' bodies are cut from it. Server, fetcher and test share one
// thread, so nothing moves until a wait on the Ended signal runs the event loop. The counter `at`
// is shared between the test and the fetcher and is compared with the file afterwards.
Q_LOGGING_CATEGORY(lcTest, "lumora.test")

using RangeJudge::Outcome;
// Lets an Outcome be stored in a QVariant, which the test tables need for their Outcome column and
// for QFETCH.
Q_DECLARE_METATYPE(Outcome)

namespace {

// Answers each connection with `answer` once the request's head has arrived, then closes.
class Server : public QObject
{
public:
    // Read when a request's head is complete, so it has to be set before the event loop runs the
    // transfer.
    QByteArray answer;
    int connections = 0;

    Server()
    {
        // Port 0 lets the system pick a free port, so runs side by side do not collide. url() asks
        // the server for the port that was chosen.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied here.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in several reads, so the bytes are gathered until the
                    // blank line that ends the head shows up.
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n") || s->property("answered").toBool())
                        return;
                    // Marks the socket so that further bytes from the client do not cause a second
                    // answer on it.
                    s->setProperty("answered", true);
                    s->write(answer);
                    // Closes only after the written bytes have gone out. For an answer without a
                    // length this close is also what marks the end of the body.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/f.tarn").arg(server.serverPort())); }

private:
    QTcpServer server;
    QByteArray request;
};

// Builds a response head up to and including the blank line, so a body can simply be appended. A
// negative length leaves out Content-Length, while 0 still announces an empty body. The announced
// length is independent of what is appended, which lets a row promise more than it sends.
QByteArray Head(const QByteArray &status, qint64 length)
{
    QByteArray h = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n";
    if (length >= 0)
        h += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return h + "Connection: close\r\n\r\n";
}

// Encodes a body for chunked transfer in pieces of at most 70000 bytes. The 401000 bytes of the
// chunked row become five full pieces and one of 51000.
QByteArray Chunked(const QByteArray &body)
{
    QByteArray out;
    for (int i = 0; i < body.size(); i += 70000) {
        const QByteArray piece = body.mid(i, 70000);
        // Chunk sizes are written in hexadecimal: a full piece of 70000 bytes is announced as
        // 11170.
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    // The chunk of size zero ends the body, so the client can tell a finished answer from a broken
    // connection.
    return out + "0\r\n\r\n";
}

} // namespace

class TstRangeFetch : public QObject
{
    Q_OBJECT

    static constexpr qint64 Size = 600000;  // the publisher's file
    // Leaves 600000 - 200000 = 400000 bytes to fetch, the length that a fitting answer must
    // announce.
    static constexpr qint64 From = 200000;  // bytes already in the local file
    QByteArray publisher;

private slots:
    void initTestCase()
    {
        // QSignalSpy can record the argument of Ended only if its type is known to the meta-type
        // system.
        qRegisterMetaType<RangeFetch::Result>();
        publisher.resize(int(Size));
        // The fixed seed gives the same bytes in each run, so a failure can be repeated. Varied
        // content also reveals a piece stored at the wrong offset, which a constant fill would
        // hide.
        QRandomGenerator gen(7);
        for (char &c : publisher)
            c = char(gen.bounded(256));
    }

    // --- the rules ----------------------------------------------------------------------
    void fits_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("fits");

        // With a known size an announced length fits only when it ends exactly at the size: 400 +
        // 600 = 1000.
        QTest::newRow("the rest") << qint64(400) << qint64(1000) << true << qint64(600) << true;
        QTest::newRow("the rest of an empty file") << qint64(0) << qint64(1000) << true << qint64(1000) << true;
        QTest::newRow("an error page") << qint64(400) << qint64(1000) << true << qint64(57) << false;
        QTest::newRow("the whole file from an offset") << qint64(400) << qint64(1000) << true << qint64(1000) << false;
        // 400 + 601 = 1001, one past the end, is refused outright instead of being trimmed.
        QTest::newRow("one byte more") << qint64(400) << qint64(1000) << true << qint64(601) << false;
        QTest::newRow("empty") << qint64(400) << qint64(1000) << true << qint64(0) << false;
        QTest::newRow("negative length") << qint64(400) << qint64(1000) << true << qint64(-1) << false;
        // The same length of 0 that is refused when announced is accepted here, because without an
        // announcement the length says nothing. Room then limits what is stored.
        QTest::newRow("no length: read up to the size") << qint64(400) << qint64(1000) << false << qint64(0) << true;
        // A size of 0 stands for unknown, so there is nothing to measure the announced 57 bytes
        // against.
        QTest::newRow("size not known") << qint64(400) << qint64(0) << true << qint64(57) << true;
    }
    void fits()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(qint64, length);
        QFETCH(bool, fits);
        QCOMPARE(RangeJudge::Fits(from, size, announced, length), fits);
    }

    void room_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("room");

        QTest::newRow("all of it fits") << qint64(0) << qint64(1000) << qint64(300) << qint64(300);
        // The smaller of the two amounts counts: 300 bytes are available, but only 1000 - 900 =
        // 100 are left.
        QTest::newRow("up to the end") << qint64(900) << qint64(1000) << qint64(300) << qint64(100);
        QTest::newRow("full") << qint64(1000) << qint64(1000) << qint64(300) << qint64(0);
        // 1000 - 1200 would be -200. The result must stop at 0, since it is used as a byte count.
        QTest::newRow("past the end") << qint64(1200) << qint64(1000) << qint64(300) << qint64(0);
        QTest::newRow("nothing available") << qint64(0) << qint64(1000) << qint64(0) << qint64(0);
        // With size 0 there is no upper limit, even at position 5000.
        QTest::newRow("size not known") << qint64(5000) << qint64(0) << qint64(300) << qint64(300);
    }
    void room()
    {
        QFETCH(qint64, at);
        QFETCH(qint64, size);
        QFETCH(qint64, available);
        QFETCH(qint64, room);
        QCOMPARE(RangeJudge::Room(at, size, available), room);
    }

    void judge_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("networkError");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("writeFailed");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Outcome>("outcome");

        QTest::newRow("all of it") << 200 << false << false << false << false << qint64(1000) << qint64(1000)
                                   << Outcome::Complete;
        // A file that has reached its size is complete even though the connection then failed, so
        // the position outranks the network error.
        QTest::newRow("full, the rest cut off") << 200 << true << false << false << false << qint64(1000)
                                                << qint64(1000) << Outcome::Complete;
        // The transfer ended cleanly at 400 of 1000. Only the comparison with the size reveals
        // that bytes are missing.
        QTest::newRow("ended early without error") << 200 << false << false << false << false << qint64(400)
                                                   << qint64(1000) << Outcome::CutShort;
        QTest::newRow("nothing in a 204") << 204 << false << false << false << false << qint64(400) << qint64(1000)
                                          << Outcome::CutShort;
        QTest::newRow("connection cut") << 200 << true << false << false << false << qint64(400) << qint64(1000)
                                        << Outcome::NetworkError;
        // Status 0 means that no HTTP answer arrived. It must come out as a network error and not
        // as a bad status.
        QTest::newRow("no answer") << 0 << true << false << false << false << qint64(400) << qint64(1000)
                                   << Outcome::NetworkError;
        // The refusal outranks the full position: the 1000 bytes were there before, so this answer
        // did not complete anything.
        QTest::newRow("refused, file full from before") << 200 << true << false << true << false << qint64(1000)
                                                        << qint64(1000) << Outcome::RefusedLength;
        QTest::newRow("refused") << 200 << true << false << true << false << qint64(400) << qint64(1000)
                                 << Outcome::RefusedLength;
        // A redirect carries no network error here, so the status alone has to rule it out.
        QTest::newRow("redirect") << 303 << false << false << false << false << qint64(400) << qint64(1000)
                                  << Outcome::Status;
        QTest::newRow("not found") << 404 << true << false << false << false << qint64(400) << qint64(1000)
                                   << Outcome::Status;
        // The network error is set as well, but the stop has to win, or a cancelled transfer would
        // look like a broken connection.
        QTest::newRow("stopped") << 200 << true << true << false << false << qint64(400) << qint64(1000)
                                 << Outcome::Stopped;
        // A failed write outranks the stop, so the caller still learns that the file could not be
        // written.
        QTest::newRow("write failure before the stop") << 200 << true << true << false << true << qint64(400)
                                                       << qint64(1000) << Outcome::WriteError;
        // Without a size, a clean end is the only sign of completeness. The next row has the same
        // position with an error and is not complete.
        QTest::newRow("size not known, clean end") << 200 << false << false << false << false << qint64(400)
                                                   << qint64(0) << Outcome::Complete;
        QTest::newRow("size not known, cut") << 200 << true << false << false << false << qint64(400) << qint64(0)
                                             << Outcome::NetworkError;
    }
    void judge()
    {
        QFETCH(int, status);
        QFETCH(bool, networkError);
        QFETCH(bool, stopped);
        QFETCH(bool, refused);
        QFETCH(bool, writeFailed);
        QFETCH(qint64, at);
        QFETCH(qint64, size);
        QFETCH(Outcome, outcome);
        RangeJudge::Ending e;
        e.status = status;
        e.networkError = networkError;
        e.stopped = stopped;
        e.refused = refused;
        e.writeFailed = writeFailed;
        e.at = at;
        e.size = size;
        QCOMPARE(RangeJudge::Judge(e), outcome);
    }

    // --- the class, over loopback ---------------------------------------------------------
    // The local file holds the publisher's first From bytes; the server sends `answer`.
    // After the transfer the file holds the publisher's first `stored` bytes, and nothing
    // else, and the outcome is as given.
    void transfer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("offered");  // Result::offered

        const QByteArray rest = publisher.mid(int(From));
        const QByteArray page = "<html><body>Please log in to this network</body></html>";
        // `offered` is the position plus the announced length: 200000 + 400000 = 600000. It stays
        // -1 where no length was announced or the status was not accepted.
        QTest::newRow("the rest") << Head("200 OK", rest.size()) + rest << Size << Outcome::Complete << 200 << Size << qint64(Size);
        // The page is 55 bytes long, so 200055 is offered instead of 600000. The answer is refused
        // before any of the page reaches the file.
        QTest::newRow("an error page with 200")
            << Head("200 OK", page.size()) + page << Size << Outcome::RefusedLength << 200 << From << qint64(From + page.size());
        // The server ignored the offset: 200000 + 600000 = 800000. Appending this would put the
        // start of the file in its middle.
        QTest::newRow("the whole file from the offset")
            << Head("200 OK", Size) + publisher << Size << Outcome::RefusedLength << 200 << From << qint64(From + Size);
        QTest::newRow("more than the file holds") << Head("200 OK", rest.size() + 5000) + rest + QByteArray(5000, 'x')
                                                  << Size << Outcome::RefusedLength << 200 << From << qint64(Size + 5000);
        QTest::newRow("empty 200") << Head("200 OK", 0) << Size << Outcome::RefusedLength << 200 << From << qint64(From);
        // Without a length the first 400000 bytes are taken and the 300000 bytes of filler are
        // dropped, since the file is full by then.
        QTest::newRow("no length, more than the file holds")
            << Head("200 OK", -1) + rest + QByteArray(300000, 'x') << Size << Outcome::Complete << 200 << Size << qint64(-1);
        // The replacement slips the chunked header in before the Connection line, the only place
        // in this head where that word occurs.
        QTest::newRow("chunked, more than the file holds")
            << Head("200 OK", -1).replace("Connection", "Transfer-Encoding: chunked\r\nConnection") +
                   Chunked(rest + QByteArray(1000, 'x'))
            << Size << Outcome::Complete << 200 << Size << qint64(-1);
        // With no length announced, closing the connection is a regular end of the body, so the
        // 350000 bytes reached count as cut short.
        QTest::newRow("no length, ends early")
            << Head("200 OK", -1) + rest.left(150000) << Size << Outcome::CutShort << 200 << From + 150000 << qint64(-1);
        // The same bytes as in the row before, but now 400000 were promised, so the early close is
        // a network error. The 150000 bytes that did arrive stay in the file.
        QTest::newRow("announced whole, cut off")
            << Head("200 OK", rest.size()) + rest.left(150000) << Size << Outcome::NetworkError << 200
            << From + 150000 << qint64(Size);
        // The body has exactly the missing length, so only the status keeps it out of the file.
        QTest::newRow("not found with a body") << Head("404 Not Found", rest.size()) + rest << Size << Outcome::Status
                                               << 404 << From << qint64(-1);
        QTest::newRow("redirect") << Head("303 See Other", 0) << Size << Outcome::Status << 303 << From << qint64(-1);
        QTest::newRow("size not known: all is stored")
            << Head("200 OK", rest.size()) + rest << qint64(0) << Outcome::Complete << 200 << Size << qint64(Size);
    }
    void transfer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, size);
        QFETCH(Outcome, outcome);
        QFETCH(int, status);
        QFETCH(qint64, stored);
        QFETCH(qint64, offered);

        Server server;
        server.answer = answer;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.tarn"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(publisher.left(int(From))), From);
        // Puts the first bytes on disk, because the check during the transfer reads the size
        // through the path and not through this QFile's buffer.
        QVERIFY(file.flush());

        QNetworkAccessManager network;
        // The loopback address must be reached directly, whatever proxy the system has set.
        network.setProxy(QNetworkProxy::NoProxy);
        RangeFetch range(&network, &lcTest, "test", nullptr);
        QMutex lock;
        std::atomic<qint64> at{From};
        // Every piece is on disk when it is counted, and the count only grows.
        qint64 last = From;
        // Collected in a flag and checked at the end, because a failing QVERIFY inside the lambda
        // would return from the lambda only and let the test go on.
        bool flushedFirst = true;
        connect(&range, &RangeFetch::Stored, this, [&](qint64 now) {
            QFileInfo info(path);
            // Makes the size come from the file system instead of from remembered values.
            info.setCaching(false);
            flushedFirst = flushedFirst && info.size() >= now && now > last && now == at;
            last = now;
        });
        QSignalSpy ended(&range, &RangeFetch::Ended);
        RangeFetch::Target target;
        target.file = &file;
        target.lock = &lock;
        target.at = &at;
        target.size = size;
        range.Get(QNetworkRequest(server.url()), target, 0, [] { return true; });
        // The transfer counts as running as soon as Get returns, before the event loop has moved
        // any data.
        QVERIFY(range.Running());
        QVERIFY(ended.wait(10000));
        // Ended must come exactly once, even where a refusal or a full file ends the transfer
        // before the server is done.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!range.Running());
        const auto result = ended.at(0).at(0).value<RangeFetch::Result>();
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.status, status);
        QCOMPARE(result.at, stored);
        QCOMPARE(result.offered, offered);
        // The shared counter and the result's position must agree, or a caller that resumes from
        // the counter would leave a gap or overwrite data.
        QCOMPARE(at.load(), stored);
        QVERIFY(flushedFirst);
        // Reopening makes the comparison read what is on disk. It starts at byte 0, so damage to
        // the bytes from before the transfer would show too.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), stored);
        QVERIFY(file.readAll() == publisher.left(int(stored)));
    }

    // The caller calls the transfer off: from `wanted` before a piece is stored, or by Abort.
    void stopped()
    {
        Server server;
        const QByteArray rest = publisher.mid(int(From));
        // The answer fits in length and status, so only the caller's stop can end these transfers
        // early.
        server.answer = Head("200 OK", rest.size()) + rest;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("f.tarn")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(publisher.left(int(From))), From);
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        RangeFetch range(&network, &lcTest, "test", nullptr);
        std::atomic<qint64> at{From};
        QSignalSpy ended(&range, &RangeFetch::Ended);
        RangeFetch::Target target;
        target.file = &file;
        target.at = &at;
        target.size = Size;
        // `wanted` says no from its first call on, so not even the first piece may be stored.
        range.Get(QNetworkRequest(server.url()), target, 0, [] { return false; });
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.at(0).at(0).value<RangeFetch::Result>().outcome, Outcome::Stopped);
        QCOMPARE(at.load(), From);
        QCOMPARE(file.size(), From);

        // The same fetcher and target are used again, so an ended transfer must leave the object
        // ready for another Get.
        range.Get(QNetworkRequest(server.url()), target, 0, [] { return true; });
        // Called before the event loop runs again, so none of the answer has been handled yet and
        // the position stays at 200000.
        range.Abort();
        // Polls the count because Ended may be sent from within Abort itself. Waiting for a new
        // signal would then miss it.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 10000);
        QCOMPARE(ended.at(1).at(0).value<RangeFetch::Result>().outcome, Outcome::Stopped);
        QCOMPARE(at.load(), From);
    }

    // A file that takes no writes: the outcome says so and nothing is counted.
    void writeFailure()
    {
        Server server;
        const QByteArray rest = publisher.mid(int(From));
        server.answer = Head("200 OK", rest.size()) + rest;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.tarn"));
        {
            // The inner scope closes this file, which writes the bytes out before the path is
            // opened again.
            QFile prefix(path);
            QVERIFY(prefix.open(QIODevice::WriteOnly));
            QCOMPARE(prefix.write(publisher.left(int(From))), From);
        }
        QFile file(path);
        // Opening read-only makes writes through this QFile fail while the rest of the transfer is
        // in order.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        RangeFetch range(&network, &lcTest, "test", nullptr);
        std::atomic<qint64> at{From};
        QSignalSpy ended(&range, &RangeFetch::Ended);
        QSignalSpy pieces(&range, &RangeFetch::Stored);
        RangeFetch::Target target;
        target.file = &file;
        target.at = &at;
        target.size = Size;
        range.Get(QNetworkRequest(server.url()), target, 0, [] { return true; });
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.at(0).at(0).value<RangeFetch::Result>().outcome, Outcome::WriteError);
        QCOMPARE(at.load(), From);
        // No Stored signal may be sent for bytes that were not written, since listeners take it as
        // progress on disk.
        QCOMPARE(pieces.count(), 0);
        QCOMPARE(QFileInfo(path).size(), From);
    }
};

// Runs with a QCoreApplication, which supplies the event loop for the sockets without needing a
// display.
QTEST_GUILESS_MAIN(TstRangeFetch)
#include "tst_range_fetch.moc"
