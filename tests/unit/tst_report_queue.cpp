#include "core/database.h"
#include "core/edition.h"
#include "core/globals.h"
#include "exams/reportqueue.h"
#include "platform/network.h"
#include "service/courseservice.h"
#include "service/servicebody.h"
#include "testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

const QByteArray Lid = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");
const QByteArray Cid = QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0");

QByteArray payload(char item, int stretches)
{
    QByteArray p(12, item);
    for (int i = 0; i < stretches; ++i)
        p.append("\x00\x01\x00\x03", 4);
    return p;
}

QList<QByteArray> column(const QString &sql)
{
    QList<QByteArray> values;
    QSqlQuery q(sql);
    while (q.next())
        values << q.value(0).toByteArray();
    return values;
}

} // namespace

// The report queue over a real tp5.db, posting to the course-service simulator on loopback:
// the report of a run that never stopped is held and sent once at the next start, and
// reports whose post failed go out again after a wait, or at once when the service answers.
class TestReportQueue : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QProcess simulator;
    int controlPort = 0;
    std::unique_ptr<testutil::DataHome> home;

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

    // The report bodies the simulator answered with `status`.
    QList<QByteArray> reported(int status)
    {
        QList<QByteArray> bodies;
        for (const QJsonValue r : ask("GET", "/requests?kind=report")["requests"].toArray())
            if (r["status"].toInt() == status)
                bodies << QByteArray::fromHex(r["body_hex"].toString().toLatin1());
        return bodies;
    }

    void serviceAnswers(int status)
    {
        ask("POST", "/scenario",
            status == 200 ? QJsonObject{{"rules", QJsonArray{}}}
                          : QJsonObject{{"rules", QJsonArray{QJsonObject{{"kind", "report"}, {"status", status}}}}});
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("Lumora");
        QVERIFY(work.isValid());
        controlPort = testutil::startSimulator(simulator, work.path());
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

    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        serviceAnswers(200);
        ask("DELETE", "/requests");
    }

    void cleanup()
    {
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void retryWait_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("minutes");
        QTest::newRow("first") << 1 << 1;
        QTest::newRow("second") << 2 << 2;
        QTest::newRow("third") << 3 << 4;
        QTest::newRow("fifth") << 5 << 16;
        QTest::newRow("sixth, capped") << 6 << 30;
        QTest::newRow("hundredth") << 100 << 30;
    }
    void retryWait()
    {
        QFETCH(int, failures);
        QFETCH(int, minutes);
        QCOMPARE(ReportQueue::RetryWait(failures), minutes * 60 * 1000);
    }

    // How a run's report ends up in the queue, whichever way the run ended, and that the next
    // start sends each run exactly once with what was written last.
    void heldReportIsSentOnce_data()
    {
        QTest::addColumn<QList<int>>("held");    // stretches of each held write, in order
        QTest::addColumn<int>("final");           // stretches of the report at the stop; -1 killed
        QTest::addColumn<int>("sent");            // stretches of the one report sent; -1 none
        QTest::newRow("killed after one write") << QList<int>{1} << -1 << 1;
        QTest::newRow("killed after three writes") << QList<int>{1, 2, 3} << -1 << 3;
        QTest::newRow("stopped after writes") << QList<int>{1, 2} << 4 << 4;
        QTest::newRow("stopped, never written") << QList<int>{} << 2 << 2;
        QTest::newRow("killed before any write") << QList<int>{} << -1 << -1;
    }
    void heldReportIsSentOnce()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, final);
        QFETCH(int, sent);
        {
            CourseService service;
            ReportQueue queue(&service);
            for (int n : held)
                QVERIFY(queue.Hold(Lid, Cid, payload('v', n)));
            if (final >= 0)
                queue.Add(ServiceBody::Viewing, Lid, Cid, payload('v', final), true);
        }  // the process ends here, cleanly or not: nothing else is written
        CourseService service;
        ReportQueue queue(&service);
        queue.PostStored();
        const QList<QByteArray> expected =
            sent < 0 ? QList<QByteArray>{} : QList<QByteArray>{ServiceBody::Report(ServiceBody::Viewing, Lid, Cid, payload('v', sent))};
        QTRY_COMPARE_WITH_TIMEOUT(reported(200), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(column("SELECT count(*) FROM uploads"), QList<QByteArray>{"0"}, 5000);
        QCOMPARE(column("SELECT count(*) FROM held"), QList<QByteArray>{"0"});
        // A later start has nothing left to send.
        ReportQueue again(&service);
        again.PostStored();
        QTest::qWait(300);
        QCOMPARE(reported(200).size(), expected.size());
    }

    // A post that failed goes out again once the queue's wait is over (1 min, then doubling),
    // or at once when another exchange with the course service went through.
    void failedPostIsRetried_data()
    {
        QTest::addColumn<bool>("byWait");
        QTest::newRow("after the wait") << true;
        QTest::newRow("when the service answers") << false;
    }
    void failedPostIsRetried()
    {
        QFETCH(bool, byWait);
        serviceAnswers(503);
        CourseService service;
        ReportQueue queue(&service);
        auto *retry = queue.findChild<QTimer *>("retryTimer");
        QVERIFY(retry);
        queue.Add(ServiceBody::ExamResult, Lid, Cid, QByteArray(13, 'e'), false);
        QTRY_COMPARE_WITH_TIMEOUT(reported(503).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(retry->isActive(), 5000);
        QCOMPARE(retry->interval(), 60 * 1000);
        // Still failing: the next wait is twice as long.
        retry->start(10);
        QTRY_COMPARE_WITH_TIMEOUT(reported(503).size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(retry->interval(), 2 * 60 * 1000, 5000);
        QVERIFY(retry->isActive());

        serviceAnswers(200);
        if (byWait) {
            retry->start(10);
        } else {
            QSignalSpy done(&service, &CourseService::Reached);
            service.UpdateCheck(this, [](const CourseService::Answer &) {});
            QVERIFY(done.wait(10000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(reported(200).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(column("SELECT count(*) FROM uploads"), QList<QByteArray>{"0"}, 5000);
        QVERIFY(!retry->isActive());
    }
};

QTEST_GUILESS_MAIN(TestReportQueue)
#include "tst_report_queue.moc"
