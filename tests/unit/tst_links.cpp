/*
 * Checks the web addresses built from the edition's settings and the verdict drawn from the
 * server's update reply. The settings come from environment variables that are filled before any
 * test runs, and the expected addresses repeat those values. Address tests go from a language to
 * its domain and then to a link, while the reply tests need no settings.
 */
#include "core/edition.h"
#include "service/links.h"
#include "service/updatereply.h"

#include <QtTest>

class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the other tests, so the variables are in place when they
    // first ask Edition for an address.
    void initTestCase()
    {
        qputenv("LUMORA_WEB_HOST", "www.lumora.example");
        qputenv("LUMORA_API_HOST", "api.lumora.example");
        qputenv("LUMORA_EDITION", "0123456789abcdef01234567");
    }

    void updateAddress()
    {
        QCOMPARE(Links::Update(Edition::apiAddress()).toString(),
                 QString("https://api.lumora.example/player/?p=2&v=33&u=0123456789abcdef01234567"));
        // Only the first "?" becomes the path.
        QCOMPARE(Links::Update("https://h/?a=1?b").toString(), QString("https://h/player/?a=1?b"));
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");

        for (const char *language : {"English", "Farsi"}) {
            const QString folder = QString(language) == "English" ? "en" : "fa";
            const QString base = "https://www.lumora.example/" + folder;
            auto row = [&](const char *which, const QString &expected) {
                // The language becomes part of the row name, since the same links are listed for
                // both languages and row names should differ.
                QTest::addRow("%s %s", language, which) << QString(language) << QString(which) << expected;
            };
            row("help errors#fopen", base + "/player/help/errors#fopen");
            row("help errors#net5", base + "/player/help/errors#net5");
            row("help settings#aud-err", base + "/player/help/settings#aud-err");
            // The ".." stays in the address as built; downloadPageResolves checks where it leads.
            row("download page", base + "/player/help/../#p2");
            row("network help", base + "/player/");
            row("downloads help", base + "/player/help/downloads");
            row("settings help", base + "/player/help/setting");
            // Both ids appear as lower-case hex, lid before cid, 12 bytes giving 24 digits each.
            row("support page", base + "/00ff10a0b1c2d3e4f5061728/0a0b0c0d0e0f101112131415");
            // The title link loses both the "www" label and the language folder, so it is the same
            // for both languages.
            row("title button", "https://lumora.example");
        }
    }
    void webAddresses()
    {
        QFETCH(QString, language);
        QFETCH(QString, which);
        QFETCH(QString, expected);
        const QString domain = Edition::domainFor(language);
        const QByteArray lid = QByteArray::fromHex("00ff10a0b1c2d3e4f5061728");
        const QByteArray cid = QByteArray::fromHex("0a0b0c0d0e0f101112131415");
        // If a row's name matches no branch below, the address stays empty and the comparison
        // fails.
        QUrl url;
        // mid(5) cuts off "help ", leaving the page with its fragment, such as "errors#fopen".
        if (which.startsWith("help "))
            url = Links::Help(domain, which.mid(5));
        else if (which == "download page")
            url = Links::DownloadPage(domain);
        else if (which == "network help")
            url = Links::Player(domain);
        else if (which == "downloads help")
            url = Links::DownloadsHelp(domain);
        else if (which == "settings help")
            url = Links::SettingsHelp(domain);
        else if (which == "support page")
            url = Links::Support(domain, lid, cid);
        else if (which == "title button")
            url = Links::Home(domain);
        QCOMPARE(url.toString(), expected);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QString("https"));
    }

    void downloadPageResolves()
    {
        // The browser resolves ".." to the player page's download section.
        const QUrl url = Links::DownloadPage(Edition::domainFor("Farsi"));
        QCOMPARE(url.adjusted(QUrl::NormalizePathSegments).toString(),
                 QString("https://www.lumora.example/fa/player/#p2"));
    }

    void titleOfOtherHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        // The first label goes whatever it is: "learn.example.org" gives "example.org", and
        // "example.org" gives just "org". A host without a dot is kept whole.
        QTest::newRow("three labels") << "learn.example.org" << "https://example.org";
        QTest::newRow("two labels") << "example.org" << "https://org";
        QTest::newRow("no dot") << "localhost" << "https://localhost";
    }
    void titleOfOtherHosts()
    {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        // The added "/fa" stands for the language folder and must not reach the result.
        QCOMPARE(Links::Home(host + "/fa").toString(), expected);
    }

    void updateReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        const int none = int(UpdateReply::Outcome::None);
        const int available = int(UpdateReply::Outcome::Available);
        const int required = int(UpdateReply::Outcome::Required);
        // The first number is the oldest version still accepted, the second the newest. Against
        // 33, "30-34" is available because 34 > 33, and "34-34" is required because the first
        // number is above 33 too. An equal number triggers neither.
        QTest::newRow("30-33") << QByteArray("30-33") << none;
        QTest::newRow("33-33") << QByteArray("33-33") << none;
        QTest::newRow("30-34") << QByteArray("30-34") << available;
        QTest::newRow("33-34") << QByteArray("33-34") << available;
        QTest::newRow("34-34") << QByteArray("34-34") << required;
        QTest::newRow("40-35") << QByteArray("40-35") << required;
        // The reply must have exactly two parts; one or three give no update.
        QTest::newRow("34") << QByteArray("34") << none;
        QTest::newRow("1-2-3") << QByteArray("1-2-3") << none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("dash only") << QByteArray("-") << none;
        // The two halves differ when unreadable: a bad second number cancels the whole reply,
        // although 34 stands first, while a bad first number only rules out "required".
        QTest::newRow("newest not a number") << QByteArray("34-x") << none;
        QTest::newRow("required not a number") << QByteArray("x-34") << available;
        // Cut at its dashes, this has three parts, as "1-2-3" has.
        QTest::newRow("negative") << QByteArray("-1-34") << none;
        QTest::newRow("trailing newline") << QByteArray("30-34\n") << available;
        QTest::newRow("html") << QByteArray("<html>34-34</html>") << none;
    }
    void updateReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        // 33 is the version all rows are judged against.
        QCOMPARE(int(UpdateReply::Judge(body, 33)), outcome);
    }
};

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
