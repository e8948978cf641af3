/*
 * Starts a real window for each kind of update answer and checks the message, the side panel and
 * the request that went out. Each data row holds a scenario that is posted to the simulator before
 * the window is built. The window then runs on a fresh data home until its reply has been handled,
 * and afterwards the simulator's log tells what arrived. The simulator and the API and domain
 * globals are set up once for all rows, whereas CONFS and the database are made and removed within
 * each row.
 */
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/edition.h"
#include "core/globals.h"
#include "library/wside.h"
#include "platform/network.h"
#include "stage/wmain.h"
#include "testutil.h"
#include "widgets/merror.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace {

// Records the addresses handed to the desktop's URL service.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it has to remain a slot
    // called "open".
    void open(const QUrl &url) { urls << url; }
};

// QImage's comparison also fails on differing formats, so both sides are brought to the same one
// and only the pixels decide.
QImage image(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The update check of a starting window, answered by the course-service simulator over loopback.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QProcess simulator;
    int controlPort = 0;

    // One request to the simulator's control port, without a proxy; the parsed JSON answer.
    // Each request has a manager, and so a connection, of its own: one shared manager sending
    // every request with "Connection: close" failed a request now and then at once with
    // UnknownNetworkError, after "write() was called on an uninitialized socket device".
    void ask(const QByteArray &method, const QString &path, const QJsonObject &body = {},
             QJsonObject *answer = nullptr)
    {
        QNetworkAccessManager control;
        control.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(controlPort).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Shorter than the 15 seconds waited below, so a stalled request ends with a network error
        // that the check can report.
        request.setTransferTimeout(10000);
        // The body is sent with GET and DELETE too, as an empty object by default. The reply
        // belongs to `control` and goes away with it on return.
        QNetworkReply *reply = control.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        QSignalSpy done(reply, &QNetworkReply::finished);
        // A signal that has already been sent would not end the wait, so a finished reply skips
        // it.
        if (!reply->isFinished())
            done.wait(15000);
        // A failed check returns from this helper only: the calling test is marked as failed but
        // carries on, with `answer` left untouched.
        QVERIFY2(reply->isFinished() && reply->error() == QNetworkReply::NoError,
                 qPrintable(method + " " + path + ": " + reply->errorString()));
        if (answer)
            *answer = QJsonDocument::fromJson(reply->readAll()).object();
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        QVERIFY(work.isValid());
        controlPort = testutil::startSimulator(simulator, work.path());
        QVERIFY(controlPort > 0);
        Network::Configure();
        API = Edition::apiAddress();
        domain = Edition::domainFor("English");
    }

    void cleanupTestCase()
    {
        // The simulator may not have started at all. If it did, it gets ten seconds to end by
        // itself before it is killed.
        if (simulator.state() != QProcess::NotRunning) {
            simulator.terminate();
            if (!simulator.waitForFinished(10000)) {
                simulator.kill();
                simulator.waitForFinished(5000);
            }
        }
    }

    // The window reports build 33. With "30-34" only the second number is above it, which gives a
    // warning and leaves the side panel up. With "34-34" both are above it, which gives the error
    // icon and hides the panel. Text that is not a pair of numbers counts as no news.
    void replies_data()
    {
        QTest::addColumn<QJsonObject>("scenario");
        QTest::addColumn<QString>("shown");  // the overlay's message, empty for none
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("sideShown");

        auto body = [](const char *text) { return QJsonObject{{"update", text}}; };
        // Each rule sits on top of the answer "34-34", which would bring up "App UpReq." if it
        // were taken. An empty overlay therefore proves that the failure was noticed.
        auto rule = [](const QJsonObject &r) {
            QJsonObject with = r;
            with["kind"] = "update";
            return QJsonObject{{"update", "34-34"}, {"rules", QJsonArray{with}}};
        };
        QTest::newRow("30-33") << body("30-33") << "" << false << true;
        QTest::newRow("33-33") << body("33-33") << "" << false << true;
        QTest::newRow("30-34") << body("30-34") << "App UpNew." << true << true;
        QTest::newRow("34-34") << body("34-34") << "App UpReq." << false << false;
        QTest::newRow("34") << body("34") << "" << false << true;
        QTest::newRow("1-2-3") << body("1-2-3") << "" << false << true;
        QTest::newRow("empty") << body("") << "" << false << true;
        QTest::newRow("connection dropped") << rule({{"drop", true}}) << "" << false << true;
        // The error page carries a well-formed answer as its body, so the status has to be looked
        // at before the text.
        QTest::newRow("server error") << rule({{"status", 500}, {"body", "34-34"}}) << "" << false << true;
        QTest::newRow("untrusted certificate")
            << QJsonObject{{"update", "34-34"}, {"untrusted", QJsonArray{"api.*"}}} << "" << false << true;
    }
    void replies()
    {
        QFETCH(QJsonObject, scenario);
        QFETCH(QString, shown);
        QFETCH(bool, warning);
        QFETCH(bool, sideShown);
        ask("POST", "/scenario", scenario);
        QJsonObject inForce;
        // Reads the scenario back, so that the window does not start against the previous row's
        // answer.
        ask("GET", "/scenario", {}, &inForce);
        QCOMPARE(inForce["update"].toString(), scenario["update"].toString());
        // Empties the log, so the count at the end covers this window alone.
        ask("DELETE", "/requests");

        testutil::DataHome home;
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        CONFS->ltr = true;
        {
            // The inner block destroys the window before CONFS is deleted and the database
            // removed.
            Win win;
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            QList<QNetworkReply *> replies;
            for (QNetworkReply *r : win.findChildren<QNetworkReply *>())
                if (r->url().path() == "/player/")
                    replies << r;
            QCOMPARE(replies.size(), 1);
            // QPointer turns null when its object is deleted, so the wait needs no connection to
            // the reply.
            QPointer<QNetworkReply> reply = replies.first();
            // Replies delete themselves once their handler has run.
            QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 30000);

            MError *error = win.Main()->Overlay();
            if (shown.isEmpty()) {
                QVERIFY(error->isHidden());
            } else {
                QVERIFY(error->isVisible());
                QCOMPARE(error->message->text(), shown);
                QCOMPARE(image(error->icon->pixmap(Qt::ReturnByValue)),
                         image(warning ? error->warningIcon : error->errorIcon));
                QVERIFY(error->link->isVisible());
                QCOMPARE(error->link->text(), QString("App DL"));
                UrlRecorder recorder;
                // Takes https addresses away from the desktop's browser for the click. The handler
                // must be unset before `recorder` goes out of scope.
                QDesktopServices::setUrlHandler("https", &recorder, "open");
                QTest::mouseClick(error->link, Qt::LeftButton);
                QDesktopServices::unsetUrlHandler("https");
                // QUrl compares paths without resolving "..", so the address has to match letter
                // for letter.
                QCOMPARE(recorder.urls, QList<QUrl>{QUrl("https://www.lumora.example/en/player/help/../#p2")});
            }
            QCOMPARE(win.Side()->isVisible(), sideShown);
            QCOMPARE(win.Main()->SideShown(), sideShown);
        }
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        // Drops the default connection so that the next row can prepare its own on a new data
        // home.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);

        // What reached the service: one GET of /player/ with the platform, build and edition.
        QJsonObject log;
        ask("GET", "/requests?kind=update", {}, &log);
        const QJsonArray requests = log["requests"].toArray();
        const QString tag = QTest::currentDataTag();
        // The connection fails while the certificate is checked, before any HTTP request is sent,
        // so the log stays empty.
        if (tag == "untrusted certificate") {
            QCOMPARE(requests.size(), 0);
            return;
        }
        // A connection closed before any answer is sent again by the network layer itself
        // (a few times); the window still made one request.
        if (tag == "connection dropped")
            QVERIFY(requests.size() >= 1 && requests.size() <= 4);
        else
            QCOMPARE(requests.size(), 1);
        const QJsonObject r = requests[0].toObject();
        QCOMPARE(r["method"].toString(), QString("GET"));
        QCOMPARE(r["scheme"].toString(), QString("https"));
        QCOMPARE(r["host"].toString(), QString("api.lumora.example"));
        QCOMPARE(r["path"].toString(), QString("/player/"));
        const QJsonObject query = r["query"].toObject();
        QCOMPARE(query["p"].toString(), QString("2"));
        QCOMPARE(query["v"].toString(), QString("33"));
        QCOMPARE(query["u"].toString(), QString("0123456789abcdef01234567"));
    }
};

// Creates the QApplication and runs the class. The include that follows is needed because classes
// with Q_OBJECT are defined in this source file itself.
QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
