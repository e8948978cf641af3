/*
 * Checks the error overlay from the outside: what it shows for a pair of error numbers, for a
 * ready-made message and for an update notice. A fixture puts a real overlay into a shown window
 * for one language and catches the addresses it would open, so no browser starts. The tests call
 * Show, ShowUp or Link, then read labels, icon pixels, button visibility and the caught addresses.
 * The large table drives most of this, each row pairing an input with the full expected look. The
 * language has to be installed before the overlay is built, and the fixture undoes its global
 * changes when it goes.
 */
#include "core/edition.h"
#include "core/globals.h"
#include "core/language.h"
#include "widgets/merror.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <limits>
#include <memory>

namespace {

// One bit per button, with the same values that the overlay's Show takes as its button mask, so a
// result from visibleButtons() can be compared with what was passed in. The enumerators combine as
// ints: Retry + Redownload is 12, and all three give 28.
enum Visible
{
    None = 0,
    Retry = 4,
    Redownload = 8,
    Exam = 16
};

// Renders an icon file the way the overlay is expected to show it. The size is set before reading,
// so a vector image is drawn at 80 × 80 rather than scaled afterwards. A file that can't be read
// gives a null image, which callers have to rule out themselves.
QImage renderIcon(const QString &file)
{
    QImageReader reader(file);
    reader.setScaledSize(QSize(80, 80));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Takes the icon back out of the overlay in the pixel format renderIcon() uses. QImage counts
// images of different formats as unequal, so both sides need the same conversion before they are
// compared.
QImage shownIcon(const MError &overlay)
{
    return overlay.icon->pixmap(Qt::ReturnByValue)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A shown window holding the overlay, built after the language is installed (the
// buttons take their texts when constructed).
struct Fixture
{
    // The order matters: translator first, then the domain that help links depend on, then the
    // overlay. The window has no layout, so the overlay is given its size by hand. It is a child
    // of the window and is deleted with it.
    explicit Fixture(const QString &language)
    {
        translator.load(Language::TranslationFile(language));
        QCoreApplication::installTranslator(&translator);
        domain = Edition::domainFor(language);
        overlay = new MError(&window);
        window.resize(800, 500);
        overlay->resize(800, 500);
        window.show();
        MError::opener = [this](const QUrl &url) { opened << url; };
    }
    // Undoes what outlives the fixture. The opener is static and its lambda holds this fixture's
    // address, so it must be cleared before the members are destroyed; the translator and the
    // domain would otherwise carry over into the next row.
    ~Fixture()
    {
        QCoreApplication::removeTranslator(&translator);
        MError::opener = nullptr;
        domain.clear();
    }

    // Asks whether the widget would be visible inside the window, taking hidden parents into
    // account. A button in a hidden bar therefore counts as not shown, even if the button itself
    // was never hidden.
    bool shows(QWidget *w) const { return w->isVisibleTo(&window); }
    // Rebuilds the button mask from what can be seen: Retry and Redownload visible with Exam
    // hidden gives 4 | 8 = 12.
    int visibleButtons() const
    {
        return (shows(overlay->retry) ? Retry : 0) | (shows(overlay->redownload) ? Redownload : 0) |
               (shows(overlay->exam) ? Exam : 0);
    }
    // The bar at the bottom, found by its object name because the overlay is not asked for it
    // through a member. Renaming that object breaks each check that goes through here.
    QWidget *foot() const { return overlay->findChild<QWidget *>("Foot"); }

    QTranslator translator;
    QWidget window;
    MError *overlay;
    QList<QUrl> opened;
};

} // namespace

class TestErrorOverlay : public QObject
{
    Q_OBJECT

private slots:
    // The expected addresses below are written out with a fixed host, so a value for this variable
    // in the environment of the run must not reach the overlay.
    void initTestCase() { qunsetenv("LUMORA_WEB_HOST"); }

    // Each row gives the language and the three inputs of Show(code, detail, text), then the
    // expected message, icon, button mask, bar and link. None is written +None because the column
    // holds an int and a bare enumerator would hand over its own type; sums such as Retry +
    // Redownload are ints already.
    void table_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QString>("link"); // empty: no help link
        QTest::addColumn<QString>("url");

        // Help links are this base plus an anchor, joined as text. "../#p2" therefore stays in the
        // expected address as ".../help/../#p2", and it is left to the browser to resolve the
        // dots.
        const QString en = "https://www.lumora.example/en/player/help/";
        const QString fa = "https://www.lumora.example/fa/player/help/";
        const QString none;

        QTest::newRow("1 new version")
            << "English" << 1 << 0 << none << "A new version of the app is available." << true << +None
            << true << "Download New Version" << en + "../#p2";
        QTest::newRow("3/404 network")
            << "English" << 3 << 404 << none << "Network error 404 occurred while connecting to the server."
            << false << +None << true << "Network Error Help" << en + "errors#net404";
        QTest::newRow("4/-3 audio") << "English" << 4 << -3 << none << "Error -3 in playing audio." << false
                                    << +None << true << "Error Help" << en + "settings#aud-err";
        QTest::newRow("5 exam") << "English" << 5 << 0 << none
                                << "You have not passed the prerequisite test for this part." << false
                                << +Exam << true << none << none;
        QTest::newRow("11/2 open") << "English" << 11 << 2 << none
                                   << "Error 2 occurred while opening the file." << false << +Retry << true
                                   << "Error Help" << en + "errors#fopen";
        QTest::newRow("12/5 read") << "English" << 12 << 5 << none
                                   << "Error 5 occurred while reading the file." << false << +Retry << true
                                   << "Error Help" << en + "errors#fread";
        QTest::newRow("13/28 write") << "English" << 13 << 28 << none
                                     << "Error 28 occurred while writing the file." << false << +Retry << true
                                     << "Error Help" << en + "errors#fwrite";
        QTest::newRow("14/350 space") << "English" << 14 << 350 << "Macintosh HD"
                                      << "Free up at least 350 MB of space on drive Macintosh HD." << false
                                      << +Retry << true << "Error Help" << en + "errors#fspace";
        // A drive name that looks like a placeholder has to come out as it went in. If the number
        // and the name were filled in by chained arg() calls, a %2 brought in by one could be
        // replaced by the next.
        QTest::newRow("14 drive named with %2") << "English" << 14 << 9 << "Disk %2"
                                                << "Free up at least 9 MB of space on drive Disk %2." << false
                                                << +Retry << true << "Error Help" << en + "errors#fspace";
        QTest::newRow("15 parse")
            << "English" << 15 << 0 << none
            << "An error occurred while processing the file, if it happens again, delete the "
               "file and download it again."
            << false << Retry + Redownload << true << "Error Help" << en + "errors#fparse";
        QTest::newRow("16 the server's file differs")
            << "English" << 16 << 0 << none
            << "The file on the server does not match this course. Try again later, and if it keeps "
               "happening, let the publisher know."
            << false << Retry + Redownload << true << "Error Help" << en + "errors#fmatch";
        QTest::newRow("550 update required")
            << "English" << 550 << 0 << none
            << "This version of the app is no longer supported, please download and install the new version."
            << false << +None << true << "Download New Version" << en + "../#p2";
        // This row and 582 expect no buttons, no link and no bar at all, unlike row 1, where the
        // bar stays because it carries the link.
        QTest::newRow("580 unknown file")
            << "English" << 580 << 0 << none
            << "This file is not uploaded or removed from the server by the publisher." << false << +None
            << false << none << none;
        QTest::newRow("581 file needs update")
            << "English" << 581 << 0 << none << "This file requires a newer version of the app to be played."
            << false << +None << true << "Download New Version" << en + "../#p2";
        QTest::newRow("582 incomplete")
            << "English" << 582 << 0 << none << "This file is not completely uploaded yet." << false << +None
            << false << none << none;
        // The playing message puts the detail straight after the code, so the dash in "601-22" is
        // the sign of -22. The unknown-error message has a dash of its own, which is why 599 with
        // -4 reads "599--4" further down.
        QTest::newRow("601/-22 playing")
            << "English" << 601 << -22 << none << "Error 601-22 occurred while playing the file." << false
            << Retry + Redownload << true << none << none;
        // 600 is the lowest code that gets the playing message, and there the text argument is
        // dropped. For an unknown code such as 42 the text replaces the message instead.
        QTest::newRow("600 with text ignores the text")
            << "English" << 600 << -1 << "ignored"
            << "Error 600-1 occurred while playing the file." << false << Retry + Redownload << true << none
            << none;
        // The lowest int has no positive counterpart, so code that negated the detail before
        // printing it would overflow here.
        QTest::newRow("700, most negative detail")
            << "English" << 700 << std::numeric_limits<int>::min() << none
            << "Error 700-2147483648 occurred while playing the file." << false << Retry + Redownload << true
            << none << none;
        QTest::newRow("42/7 unknown") << "English" << 42 << 7 << none << "Unknown error 42-7 occurred."
                                      << false << +None << false << none << none;
        QTest::newRow("42/7 with text") << "English" << 42 << 7 << "Disk on fire"
                                        << "Disk on fire" << false << +None << false << none << none;
        // Just under the playing range: 599 has to fall through to the unknown error, with no
        // buttons and no bar.
        QTest::newRow("599 is below 600")
            << "English" << 599 << -4 << none << "Unknown error 599--4 occurred." << false << +None << false
            << none << none;
        // Code 2 lies between two known codes and must still be treated as unknown, so the lookup
        // can't work by nearest match or by position.
        QTest::newRow("2 has no row") << "English" << 2 << 0 << none << "Unknown error 2-0 occurred." << false
                                      << +None << false << none << none;

        // The Farsi rows repeat a choice of the cases above. They check that the message and link
        // text are translated, that numbers and drive names are kept as given, and that help
        // addresses switch to the fa path.
        QTest::newRow("Farsi 1") << "Farsi" << 1 << 0 << none << "نسخه جدید برنامه منتشر شده است." << true
                                 << +None << true << "دانلود نسخه جدید" << fa + "../#p2";
        QTest::newRow("Farsi 3/404") << "Farsi" << 3 << 404 << none
                                     << "هنگام اتصال به سرور، خطای شبکه 404 رخ داد." << false << +None << true
                                     << "راهنمای خطای شبکه" << fa + "errors#net404";
        QTest::newRow("Farsi 14/350") << "Farsi" << 14 << 350 << "Macintosh HD"
                                      << "دست‌کم 350 مگابایت از فضای درایو Macintosh HD را آزاد "
                                         "کنید."
                                      << false << +Retry << true << "راهنمای خطا" << fa + "errors#fspace";
        QTest::newRow("Farsi 601/-22")
            << "Farsi" << 601 << -22 << none << "هنگام پخش فایل، خطای 601-22 رخ داد." << false
            << Retry + Redownload << true << none << none;
        QTest::newRow("Farsi 42/7") << "Farsi" << 42 << 7 << none << "خطای ناشناخته 42-7 رخ داد." << false
                                    << +None << false << none << none;
    }
    // Runs one row against an overlay that was deliberately filled with other content first, then
    // compares each visible part. The fixture is local, so each row starts with a new window and
    // overlay.
    void table()
    {
        QFETCH(QString, language);
        QFETCH(int, code);
        QFETCH(int, detail);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        QFETCH(int, buttons);
        QFETCH(bool, bar);
        QFETCH(QString, link);
        QFETCH(QString, url);

        Fixture f(language);
        MError &overlay = *f.overlay;
        QVERIFY(!overlay.isVisible());

        // Leave the opposite icon and everything visible behind, so that a row which
        // forgets to set something shows.
        overlay.Show(warning ? 550 : 1, 0, QString());
        // Turns on all three buttons and a link. The comparison after it proves that the starting
        // state really is full, since otherwise a row expecting None could pass without anything
        // having been hidden.
        overlay.Show("stale", "stale-anchor", Retry | Redownload | Exam, "stale link");
        QCOMPARE(f.visibleButtons(), Retry | Redownload | Exam);

        overlay.Show(code, detail, text);

        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.message->text(), message);
        const QImage expectedIcon = renderIcon(warning ? ":/img/errory.svg" : ":/img/error.svg");
        // Two null images compare equal, so without this a missing icon resource could go
        // unnoticed on both sides.
        QVERIFY(!expectedIcon.isNull());
        QCOMPARE(shownIcon(overlay), expectedIcon);
        QCOMPARE(f.shows(f.foot()), bar);
        QCOMPARE(f.visibleButtons(), buttons);
        QCOMPARE(f.shows(overlay.link), !link.isEmpty());
        // Without a link there is nothing to click, and the row's url is empty too. The checks
        // before this line have already covered the rest.
        if (link.isEmpty()) return;
        QCOMPARE(overlay.link->text(), link);
        QTest::mouseClick(overlay.link, Qt::LeftButton);
        QCOMPARE(f.opened, QList<QUrl>{QUrl(url)});
        // Compares the address as text as well, which pins its exact spelling, including an
        // unresolved "..".
        QCOMPARE(f.opened.first().toString(), url);
    }

    // The icon check in table() means something only if the two icons look different. The size
    // check also catches an icon that failed to load, since a null image has size 0 × 0.
    void iconsDiffer()
    {
        const QImage error = renderIcon(":/img/error.svg");
        const QImage warning = renderIcon(":/img/errory.svg");
        QCOMPARE(error.size(), QSize(80, 80));
        QVERIFY(error != warning);
    }

    // Shows an error first, so that hiding is a real change of state. Code 0 hides the overlay
    // even when a text is passed along.
    void codeZeroHides()
    {
        Fixture f("English");
        f.overlay->Show(601, -22, QString());
        QVERIFY(f.overlay->isVisible());
        f.overlay->Show(0, 0, "ignored");
        QVERIFY(!f.overlay->isVisible());
    }

    void showWithMessage_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::newRow("none") << 0;
        QTest::newRow("Retry") << 4;
        QTest::newRow("Redownload") << 8;
        QTest::newRow("Go to Exam") << 16;
        QTest::newRow("all") << 28;
        // 1 | 2 | 32 | 16 is 51. Masked with 28, the three known buttons, it leaves 16, so just
        // the exam button may appear.
        QTest::newRow("other bits ignored") << (1 | 2 | 32 | 16);
    }
    // The overload that takes a finished message has to bring back the bar that code 580 hid, even
    // with a button mask of 0, because the link sits in that bar. Link() is called directly here,
    // while other tests go through a mouse click.
    void showWithMessage()
    {
        QFETCH(int, buttons);
        Fixture f("English");
        f.overlay->Show(580, 0, QString()); // hides the bar
        f.overlay->Show("Custom message", "errors#custom", buttons, "Read more");
        QVERIFY(f.overlay->isVisible());
        QCOMPARE(f.overlay->message->text(), QString("Custom message"));
        QVERIFY(f.shows(f.foot()));
        QCOMPARE(f.visibleButtons(), buttons & (Retry | Redownload | Exam));
        QVERIFY(f.shows(f.overlay->link));
        QCOMPARE(f.overlay->link->text(), QString("Read more"));
        QCOMPARE(f.overlay->anchor, QString("errors#custom"));
        f.overlay->Link();
        QCOMPARE(f.opened, QList<QUrl>{QUrl("https://www.lumora.example/en/player/help/errors#custom")});
    }

    // The playing error leaves two buttons and no link behind; ShowUp has to reverse both. Its
    // message is shown as given, while the link text comes from the Farsi translation.
    void showUp()
    {
        Fixture f("Farsi");
        f.overlay->Show(601, -22, QString());
        f.overlay->ShowUp("Get the new build");
        QCOMPARE(f.overlay->message->text(), QString("Get the new build"));
        QCOMPARE(f.visibleButtons(), +None);
        QCOMPARE(f.overlay->link->text(), QString("دانلود نسخه جدید"));
        QCOMPARE(f.overlay->anchor, QString("../#p2"));
        QTest::mouseClick(f.overlay->link, Qt::LeftButton);
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened.first().toString(), QString("https://www.lumora.example/fa/player/help/../#p2"));
        // The browser's resolution of ".." lands on the player page's download section.
        QCOMPARE(f.opened.first().adjusted(QUrl::NormalizePathSegments).toString(),
                 QString("https://www.lumora.example/fa/player/#p2"));
    }

    void buttonTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // Redownload, Retry, Go to Exam
        QTest::newRow("English") << "English" << QStringList{"Redownload", "Retry", "Go to Exam"};
        QTest::newRow("Farsi") << "Farsi" << QStringList{"دانلود دوباره", "تلاش دوباره", "رفتن به آزمون"};
    }
    void buttonTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        Fixture f(language);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(
            (QStringList{f.overlay->redownload->text(), f.overlay->retry->text(), f.overlay->exam->text()}),
            texts);
    }

    void structure()
    {
        Fixture f("English");
        MError &overlay = *f.overlay;
        // The meta-object reports the overlay's own name only if the class declares Q_OBJECT;
        // without it the name of a base class would come back.
        QCOMPARE(overlay.metaObject()->className(), "MError");

        QWidget *btns = overlay.findChild<QWidget *>("Btns");
        QVERIFY(btns);
        QCOMPARE(btns->parentWidget(), f.foot());
        QCOMPARE(btns->cursor().shape(), Qt::PointingHandCursor);
        QLayout *row = btns->layout();
        // Exactly four items, so a spacer or stretch added to this row would fail here. The loop
        // then fixes the order from Redownload to the link.
        QCOMPARE(row->count(), 4);
        const QList<QWidget *> order{overlay.redownload, overlay.retry, overlay.exam, overlay.link};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(row->itemAt(i)->widget(), order[i]);

        QVERIFY(overlay.message->wordWrap());
        QCOMPARE(overlay.message->alignment(), Qt::AlignCenter);

        // The panel never grows past 350 × 210, however large the overlay.
        overlay.Show(15, 0, QString());
        f.window.resize(1600, 1000);
        overlay.resize(1600, 1000);
        // The new size reaches the panel through the layouts, which do their work on posted
        // events, so these have to run before the panel is measured.
        QApplication::processEvents();
        QWidget *panel = overlay.message->parentWidget();
        QVERIFY(panel->width() <= 350);
        QVERIFY(panel->height() <= 210);
        // A panel that was never laid out could meet the upper limits with no size at all, so the
        // width must also be above zero.
        QVERIFY(panel->width() > 0);
    }
};

// The application object has to exist before a test creates a widget. The return value is 0 when
// all tests pass, and becomes the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestErrorOverlay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_overlay.moc"
