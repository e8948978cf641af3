/*
 * Exercises program start-up and the dialog widget by sending real Qt events and then checking
 * globals, stored settings and visible windows. One test class covers language choice, opening the
 * database, database errors, saving on close and the style sheet; the other covers the dialog
 * alone. Around each start-up case, init builds a data home, a database and the settings, and
 * cleanup takes down the state they share: CONFS, domain, the default SQL connection and an
 * installed translator. Calls that block in a modal loop go through withModal, whose timer fires
 * inside that loop and hands the dialog to the test's callback.
 */
#include "app/startup.h"
#include "app/win.h"
#include "core/configs.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/theme.h"
#include "testutil.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Runs `act` on the first modal dialog that appears while `body` runs, so that code
// which blocks in exec() can be driven. Returns whether a modal dialog appeared.
bool withModal(const std::function<void(WDialog *)> &act, const std::function<void()> &body)
{
    bool seen = false;
    QTimer poll;
    // The timer needs a running event loop, and the loop that body enters through exec() supplies
    // it. If body returns without one, act is not run and the result is false.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
        // Anything other than a WDialog casts to null and polling goes on. The flag is set before
        // act runs, because act may process events and let the timer fire again on the same
        // dialog.
        if (!dialog || seen)
            return;
        seen = true;
        act(dialog);
    });
    poll.start();
    body();
    return seen;
}

// Searches the whole widget tree below the dialog for an exact text match and returns the first
// one, or null if there is none.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

using testutil::stored;

// Delivers the press straight to target, wherever the focus is. sendEvent is synchronous, so the
// handler has finished when this returns, and the event may live on the stack.
void key(QWidget *target, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

} // namespace

// QtTest calls init and cleanup around each data row too, so every row of a _data table starts
// with its own database and settings.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Keeps what InstallLanguage returned so that cleanup can uninstall and delete it; null in
    // cases that install none.
    QTranslator *translator = nullptr;

private slots:
    void initTestCase() { QApplication::setApplicationName("Lumora"); }

    void init()
    {
        // The order matters: the database file lies under this data home, and the settings are
        // loaded only once the database is prepared. A failed Prepare leaves init before
        // LoadSettings.
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        Startup::LoadSettings();
    }

    void cleanup()
    {
        // Uninstalled so that its texts don't reach the next case. The pointer is cleared because
        // most cases never assign it, and the next cleanup would otherwise delete the same object
        // again.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
            translator = nullptr;
        }
        delete CONFS;
        CONFS = nullptr;
        domain.clear();
        // The connection is dropped before home is released, since its file lies in that
        // directory, and the next init then starts without a default connection.
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void languageDialog_data()
    {
        // The value of how is read by prefix and suffix: "up+escape" sends Up to the list, moving
        // from Farsi to English, and then Escape to the dialog. Escape and Select both yield the
        // current entry.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Escape keeps the preselected entry") << "escape" << "Farsi";
        QTest::newRow("Escape after moving up") << "up+escape" << "English";
        QTest::newRow("Select") << "select" << "Farsi";
        QTest::newRow("Select after moving up") << "up+select" << "English";
    }
    void languageDialog()
    {
        QFETCH(QString, how);
        QFETCH(QString, chosen);
        QString header, preselected;
        QString result;
        const bool shown = withModal(
            [&](WDialog *dialog) {
                // A hidden header is recorded as an empty string, so the comparison below fails
                // for a missing header as well as for a wrong one.
                header = dialog->head->isVisible() ? dialog->head->text() : QString();
                auto *list = dialog->findChild<QListWidget *>();
                QVERIFY(list);
                preselected = list->currentItem()->text();
                if (how.startsWith("up"))
                    key(list, Qt::Key_Up);
                if (how.endsWith("escape"))
                    key(dialog, Qt::Key_Escape);
                else
                    button(dialog, "Select")->click();
            },
            [&] { result = Startup::ChooseLanguage({"English", "Farsi"}); });
        QVERIFY(shown);
        QCOMPARE(header, QString("Lumora Language"));
        QCOMPARE(preselected, QString("Farsi"));
        QCOMPARE(result, chosen);
    }

    // The first-run dialog by keyboard alone: the list has the focus first, the arrows
    // choose, Tab and Shift+Tab move between the list and Select, Return or Space takes the
    // current entry; keys go where the focus is, as a user types them.
    void languageByKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focusBeforeLast");  // "list" or "Select"
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Return in the list") << QList<int>{Qt::Key_Return} << "list" << "Farsi";
        QTest::newRow("Up, Return in the list") << QList<int>{Qt::Key_Up, Qt::Key_Return} << "list" << "English";
        QTest::newRow("Up, Tab, Return on Select")
            << QList<int>{Qt::Key_Up, Qt::Key_Tab, Qt::Key_Return} << "Select" << "English";
        QTest::newRow("Up, Down, Tab, Space on Select")
            << QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Space} << "Select" << "Farsi";
        QTest::newRow("Tab, Shift+Tab back to the list, Up, Return")
            << QList<int>{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Return} << "list" << "English";
    }
    void languageByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focusBeforeLast);
        QFETCH(QString, chosen);
        QString result;
        QString focusSeen;
        bool accepted = false;
        const bool shown = withModal(
            [&](WDialog *dialog) {
                auto *list = dialog->findChild<QListWidget *>();
                QVERIFY(list);
                QCOMPARE(dialog->focusWidget(), list);
                for (int i = 0; i < keys.size(); ++i) {
                    // The focus is read afresh for each key because Tab moves it. With Up, Tab,
                    // Return, the first two keys go to the list and the last one to Select, so
                    // focusSeen becomes "Select".
                    QWidget *focus = dialog->focusWidget();
                    QVERIFY(focus);
                    // Noted before the key is sent, since the last key closes the dialog.
                    if (i == keys.size() - 1)
                        focusSeen = focus == list ? "list" : focus == button(dialog, "Select") ? "Select" : "other";
                    QTest::keyClick(focus, Qt::Key(keys[i]),
                                    keys[i] == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                }
                // Read here, while the dialog still exists; keyClick has already delivered the
                // key, so the result is set.
                accepted = dialog->result() == QDialog::Accepted;
            },
            [&] { result = Startup::ChooseLanguage({"English", "Farsi"}); });
        QVERIFY(shown);
        QCOMPARE(focusSeen, focusBeforeLast);
        QVERIFY(accepted);
        QCOMPARE(result, chosen);
    }

    void firstRunStoresTheChoice()
    {
        // An empty plang is what makes this a first run. Escape then takes the preselected Farsi,
        // which must show up in memory, in the database, in domain and in the direction.
        QVERIFY(CONFS->plang.isEmpty());
        const bool shown = withModal([](WDialog *dialog) { key(dialog, Qt::Key_Escape); },
                                     [&] { translator = Startup::InstallLanguage(); });
        QVERIFY(shown);
        QCOMPARE(CONFS->plang, QString("Farsi"));
        QCOMPARE(stored("plang"), QByteArray("Farsi"));
        QVERIFY(domain.endsWith("/fa"));
        QVERIFY(!CONFS->ltr);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("translated");
        // In each row the folder is the first two letters of the language in lower case, so German
        // gives "/ge".
        QTest::newRow("English") << "English" << true << "/en" << true;
        QTest::newRow("Farsi") << "Farsi" << false << "/fa" << true;
        QTest::newRow("Kurdi") << "Kurdi" << false << "/ku" << true;
        QTest::newRow("Arabic has no direction entry") << "Arabic" << false << "/ar" << true;
        QTest::newRow("German has no translation") << "German" << false << "/ge" << false;
    }
    void storedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, ltr);
        QFETCH(QString, folder);
        QFETCH(bool, translated);
        // With a language already set, InstallLanguage must not ask. Should a dialog appear after
        // all, the callback rejects it, so the case fails on shown instead of waiting.
        CONFS->Lang(language);
        const bool shown = withModal([](WDialog *dialog) { dialog->reject(); },
                                     [&] { translator = Startup::InstallLanguage(); });
        QVERIFY(!shown);
        QCOMPARE(CONFS->ltr, ltr);
        QCOMPARE(QApplication::layoutDirection(), ltr ? Qt::LeftToRight : Qt::RightToLeft);
        QVERIFY2(domain.endsWith(folder), qPrintable(domain));
        QVERIFY(API.startsWith("https://"));
        // English has a translation too, which turns "Reset APP" into "Reset the Program", so a
        // text that differs from its source shows for every language whether a translation is
        // active.
        const QString text = QObject::tr("Reset APP");
        QCOMPARE(text != QLatin1String("Reset APP"), translated);
        if (language == "English")
            QCOMPARE(text, QString("Reset the Program"));
    }

    void databaseCannotBeOpened()
    {
        // Undoes what init opened, then puts a directory where the database file belongs, which
        // SQLite cannot open. mkpath would fail if a plain file of that name were still there.
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QVERIFY(QDir().mkpath(home->appData() + "/tp5.db"));
        QString message;
        bool opened = true;
        const bool shown = withModal(
            [&](WDialog *dialog) {
                message = dialog->message->property("text").toString();
                QPushButton *close = button(dialog, "Close APP");
                QVERIFY(close);
                close->click();
            },
            [&] { opened = Startup::OpenDatabase(); });
        QVERIFY(shown);
        QVERIFY(!opened);
        QCOMPARE(message, QString("<div>DbErr.</div>"));
        QVERIFY(QDir(home->appData()).exists());
    }

    void dbErrorDialog()
    {
        Win win;
        // A default-constructed QSqlError has the type NoError, so DbError must report false and
        // create no dialog.
        QVERIFY(!win.DbError(QSqlError()));
        QVERIFY(win.findChildren<WDialog *>().isEmpty());

        QSqlQuery bad;
        QVERIFY(!bad.exec("SELECT * FROM no_such_table"));
        // DbError returns while its dialog is still visible, so the dialog can be inspected
        // directly without withModal. StatementError has the value 2, which makes the expected
        // text "DB 2 Error."
        QVERIFY(win.DbError(bad.lastError()));
        const QList<WDialog *> dialogs = win.findChildren<WDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.first()->isVisible());
        const QString text = dialogs.first()->message->property("text").toString();
        QVERIFY2(text.contains(QString("DB %1 Error.").arg(int(QSqlError::StatementError))), qPrintable(text));
        QVERIFY2(text.contains("no_such_table"), qPrintable(text));
        QVERIFY(button(dialogs.first(), "Reset APP"));
        delete dialogs.first();
    }

    void speedAndVolumeStoredOnlyAtClose()
    {
        Win win;
        // Assigning the fields changes memory only; the database must stay untouched until close()
        // writes both values.
        CONFS->prate = 12;
        CONFS->pgain = 30;
        QCOMPARE(stored("prate"), QByteArray("<none>"));
        QCOMPARE(stored("pgain"), QByteArray("<none>"));
        win.close();
        QCOMPARE(stored("prate"), QByteArray("12"));
        QCOMPARE(stored("pgain"), QByteArray("30"));
        QVERIFY(!win.isVisible());
    }

    void styleSheetParses()
    {
        // Static because a message handler is a plain function pointer and its lambda can capture
        // nothing. It outlives the call, hence the clear.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &msg) {
                if (type == QtWarningMsg)
                    warnings << msg;
            });
        qApp->setStyleSheet(Theme::StyleSheet());
        // Showing widgets of several kinds makes Qt apply the sheet to them, so warnings raised at
        // that stage are collected too.
        QWidget page;
        new QLabel("text", &page);
        new QComboBox(&page);
        new QPushButton("button", &page);
        page.show();
        QApplication::processEvents();
        // Restored before the check, because a failing QVERIFY returns at once and would leave the
        // handler installed. Only warnings containing "style" count; others are ignored.
        qInstallMessageHandler(previous);
        qApp->setStyleSheet(QString());
        QVERIFY2(warnings.filter("style").isEmpty(), qPrintable(warnings.join('\n')));
    }
};

// Needs neither database nor settings. Message(..., true) returns with the dialog open, so these
// cases drive it directly.
class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void centredOnParentAndGrowsDownward()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 900, 600);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QPoint centre = parent.geometry().center();

        auto *dialog = new WDialog(&parent);
        QCOMPARE(dialog->size(), QSize(330, 100));
        const QPoint topLeft = dialog->pos();
        // The parent spans x 100 to 999 and y 100 to 699, so its integer centre is (549, 399) and
        // the 330 by 100 dialog belongs at about (384, 349). One pixel is allowed for rounding.
        QVERIFY(qAbs(topLeft.x() + 165 - centre.x()) <= 1);
        QVERIFY(qAbs(topLeft.y() + 50 - centre.y()) <= 1);

        dialog->Button("OK")->Message("first line<br>second line", true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->pos(), topLeft);
        // Grown to the message (at least 80 high) and the row of buttons below it.
        const QWidget *buttons = dialog->findChild<QWidget *>("btns");
        QVERIFY(buttons);
        QCOMPARE(dialog->height(), dialog->message->height() + buttons->height());
        QVERIFY(dialog->message->height() >= 80);
        delete dialog;
    }

    void buttonsRunTheirActions()
    {
        bool ran = false, other = false;
        // QPointer turns null when the dialog is destroyed, which lets the end of the case see
        // that a clicked dialog deletes itself.
        QPointer<WDialog> dialog = new WDialog(nullptr);
        dialog->Button("Cancel")->Button("Go", [&] { ran = true; })->Button("Other", [&] { other = true; });
        dialog->Message("Sure?", true);
        button(dialog, "Go")->click();
        QVERIFY(ran);
        QVERIFY(!other);
        QVERIFY(!dialog->isVisible());
        // The deletion may come only after control returns to the event loop, so this keeps
        // processing events until the pointer is null or the wait times out.
        QTRY_VERIFY(dialog.isNull());
    }

    void escapeRunsNoAction()
    {
        bool ran = false;
        QPointer<WDialog> dialog = new WDialog(nullptr);
        dialog->Button("Go", [&] { ran = true; })->Message("Sure?", true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        key(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!ran);
        // Through the QPointer this is harmless even if the dialog has already gone, as deleting
        // null does nothing.
        delete dialog;
    }

    void draggingMovesTheDialog()
    {
        WDialog dialog(nullptr);
        dialog.Message("Drag me", true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        // The global position is the press point plus the same (30, 20) by which the local one
        // moves from (20, 20) to (50, 40), so the window must shift by exactly that much.
        const QPoint press = dialog.mapToGlobal(QPoint(20, 20));
        QMouseEvent down(QEvent::MouseButtonPress, QPoint(20, 20), press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &down);
        // A move event has no causing button; the held left button is given in the second button
        // argument, the state of the buttons.
        QMouseEvent move(QEvent::MouseMove, QPoint(50, 40), press + QPoint(30, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPoint(50, 40), press + QPoint(30, 20), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &up);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
        // After the release, moving no longer drags.
        QMouseEvent after(QEvent::MouseMove, QPoint(90, 90), press + QPoint(90, 90), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &after);
        QCOMPARE(dialog.pos(), start + QPoint(30, 20));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestStartup startup;
    TestDialog dialog;
    // The bitwise | evaluates both sides, so both classes run even when one fails, where || would
    // stop early. The exit code is zero only if both return zero.
    return QTest::qExec(&startup, argc, argv) | QTest::qExec(&dialog, argc, argv);
}

#include "tst_startup.moc"
