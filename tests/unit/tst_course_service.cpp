// The course service's own queue, against the simulator on loopback: it hands the network
// manager at most six exchanges at once, the others wait in the service with every other kind
// before images, and each exchange's minute (shortened to 3 s here) counts from its sending, so
// that nothing that waited behind slow images is canceled for the wait.
#include "core/edition.h"
#include "core/globals.h"
#include "platform/network.h"
#include "service/courseservice.h"
#include "testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// What the service logged as sent, in order ("image requested …", "exam check sent …").
QStringList sentLines;
QtMessageHandler previousHandler = nullptr;
void recordSent(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("image requested")) || message.startsWith(QLatin1String("exam check sent")))
        sentLines << message.section(QLatin1Char(' '), 0, 1);
    previousHandler(type, context, message);
}

const QByteArray Lid = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");
const QByteArray Exam = QByteArray::fromHex("e2e2e2e2e2e2e2e2e2e2e2e2");
constexpr int ImageBytes = 6000;
constexpr int SlowRate = 1500; // bytes/s: 4 s an image, above the bound's 1 KiB/s

} // namespace

class TstCourseService : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QProcess simulator;
    int controlPort = 0;

    QJsonObject ask(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkAccessManager control;
        control.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(controlPort).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setTransferTimeout(10000);
        QNetworkReply *reply = control.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(15000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return answer;
    }

    // The kinds of the requests the simulator received, in order ("image", "exam", …), without
    // the tunnels (CONNECT) they came through.
    QStringList kinds()
    {
        QStringList list;
        for (const QJsonValue r : ask("GET", "/requests")["requests"].toArray())
            if (r["kind"].toString() != "connect")
                list << r["kind"].toString();
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // Read once, at the first bound.
        qputenv("LUMORA_REPLY_CHECK_MS", "3000");
        QVERIFY(QDir(work.path()).mkpath("images"));
        for (int i = 0; i < 12; ++i) {
            QFile image(work.filePath(QString("images/slow%1.png").arg(i)));
            QVERIFY(image.open(QIODevice::WriteOnly));
            QByteArray bytes(ImageBytes, '\0');
            for (char &b : bytes)
                b = char(QRandomGenerator::global()->bounded(256));
            image.write(bytes);
        }
        controlPort = testutil::startSimulator(simulator, work.path(), {"--images", work.filePath("images")});
        QVERIFY(controlPort > 0);
        Network::Configure();
        API = Edition::apiAddress();
    }

    void cleanupTestCase()
    {
        simulator.terminate();
        if (!simulator.waitForFinished(10000))
            simulator.kill();
    }

    // Twelve slow images, then an exam start check and an update check whose asker is gone
    // before its turn: six images go out, the rest wait; the exam check goes first when a place
    // frees, the update check never; every image arrives whole, none canceled for its wait.
    void slowBurstWaitsInTheService()
    {
        ask("POST", "/scenario",
            QJsonObject{{"rules", QJsonArray{QJsonObject{{"kind", "image"}, {"rate", SlowRate}}}}});
        ask("DELETE", "/requests");
        QDir out(work.filePath("out"));
        out.removeRecursively();
        QVERIFY(out.mkpath("."));

        sentLines.clear();
        previousHandler = qInstallMessageHandler(recordSent);
        CourseService service;
        int most = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { most = qMax(most, service.Sending()); });
        watch.start(5);
        int images = 0;
        for (int i = 0; i < 12; ++i)
            service.Image(QString("slow%1.png").arg(i), out.filePath(QString("slow%1.png").arg(i)), this,
                          [&images] { ++images; });
        const int sendingAtFirst = service.Sending(), waitingAtFirst = service.Waiting();
        int examError = -1;
        service.ExamCheck(Lid, Exam, this, [&examError](int error, int) { examError = error; });
        auto gone = std::make_unique<QObject>();
        bool updateDone = false;
        service.UpdateCheck(gone.get(), [&updateDone](const CourseService::Answer &) { updateDone = true; });
        const int waitingWithChecks = service.Waiting();
        gone.reset();

        QTRY_COMPARE_WITH_TIMEOUT(examError, 0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(images, 12, 30000);
        qInstallMessageHandler(previousHandler);
        for (int i = 0; i < 12; ++i) {
            QFile stored(out.filePath(QString("slow%1.png").arg(i)));
            QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
            QCOMPARE(stored.size(), qint64(ImageBytes));
        }
        QCOMPARE(sendingAtFirst, CourseService::SentAtOnce);
        QCOMPARE(waitingAtFirst, 12 - CourseService::SentAtOnce);
        QCOMPARE(waitingWithChecks, 12 - CourseService::SentAtOnce + 2);
        QCOMPARE(service.Sending(), 0);
        QCOMPARE(service.Waiting(), 0);
        QCOMPARE(most, CourseService::SentAtOnce);
        QVERIFY(!updateDone);
        const QStringList seen = kinds();
        QCOMPARE(seen.count("image"), 12);
        QCOMPARE(seen.count("update"), 0);
        QCOMPARE(seen.count("exam"), 1);
        // The exam check was the first to go once the first six images were under way.
        QCOMPARE(sentLines.size(), 13);
        QCOMPARE(sentLines.indexOf("exam check"), CourseService::SentAtOnce);
    }
};

QTEST_GUILESS_MAIN(TstCourseService)
#include "tst_course_service.moc"
