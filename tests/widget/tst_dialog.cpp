#include "core/language.h"
#include "core/theme.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {

QPushButton *buttonOf(WDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A key typed where the keyboard focus is, as a user types it.
void type(WDialog *dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key, modifiers);
}

} // namespace

// The message dialog: its whole text shows, and it is answered with keys alone.
class TestDialog : public QObject
{
    Q_OBJECT

    QTranslator english;
    std::unique_ptr<QWidget> window;  // the main window the dialogs belong to

    WDialog *open(const QString &text, const QStringList &buttons, const QStringList &acting, QStringList *ran)
    {
        auto *dialog = new WDialog(window.get());
        for (const QString &b : buttons) {
            if (acting.contains(b))
                dialog->Button(b, [ran, b] { *ran << b; });
            else
                dialog->Button(b);
        }
        dialog->Message(text, true);
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        qApp->setStyleSheet(Theme::StyleSheet());
        QVERIFY(english.load(Language::TranslationFile("English")));
        QCoreApplication::installTranslator(&english);
    }

    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<WDialog *>(w))
                delete w;
        window.reset();
    }

    // The dialog is sized after its text is laid out: every line of it is inside the dialog,
    // and the dialog stays on the screen.
    void wholeTextShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");         // fits on the screen at the dialog's width
        QTest::addColumn<bool>("buttonsAfter"); // the start-up order: message, then button, no parent
        QTest::newRow("the speed warning") << QCoreApplication::translate("Win", "Rate Computation.") << true << false;
        QTest::newRow("one line") << QCoreApplication::translate("Win", "Exam Active.") << true << false;
        QTest::newRow("one word, button added after it") << QString("DbErr.") << true << true;
        QTest::newRow("the speed warning, button added after it")
            << QCoreApplication::translate("Win", "Rate Computation.") << true << true;
        QTest::newRow("a deep path without spaces")
            << QString("/media/user/external-disk/Lumora/" + QString("a-long-course-folder-name/").repeated(6) + "course")
            << true << false;
        QTest::newRow("longer than the screen")
            << QString("A line of a very long report. ").repeated(400) << false << false;
    }
    void wholeTextShows()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QFETCH(bool, buttonsAfter);
        QCOMPARE(text.isEmpty(), false);
        QVERIFY2(text != "Rate Computation.", "no English translation loaded");
        QStringList ran;
        std::unique_ptr<WDialog> owned;
        WDialog *dialog;
        if (buttonsAfter) {
            owned = std::make_unique<WDialog>(nullptr);
            dialog = owned.get();
            dialog->Message(text, false)->Button("Understand");
            dialog->open();
        } else {
            dialog = open(text, {"Understand"}, {"Understand"}, &ran);
        }
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *label = qobject_cast<QLabel *>(dialog->message);
        QVERIFY(label);
        QCOMPARE(dialog->width(), 330);

        const QRect screen = dialog->screen()->availableGeometry();
        QVERIFY2(screen.contains(dialog->frameGeometry()),
                 qPrintable(QString("dialog %1,%2 %3x%4 outside the screen")
                                .arg(dialog->x()).arg(dialog->y()).arg(dialog->width()).arg(dialog->height())));
        if (!fits)
            return;
        const int needed = label->heightForWidth(label->width());
        QVERIFY2(dialog->rect().contains(label->geometry()),
                 qPrintable(QString("label %1 high at y %2, dialog %3 high")
                                .arg(label->height()).arg(label->y()).arg(dialog->height())));
        QVERIFY2(label->height() >= qMax(needed, label->minimumHeight()),
                 qPrintable(QString("label %1 high, its text needs %2, its minimum %3")
                                .arg(label->height()).arg(needed).arg(label->minimumHeight())));
        // The buttons stay below the text, whole.
        QPushButton *button = buttonOf(dialog, "Understand");
        const QRect buttonBox(button->mapTo(dialog, QPoint()), button->size());
        QVERIFY(dialog->rect().contains(buttonBox));
        QVERIFY(buttonBox.top() >= label->geometry().bottom());
    }

    // Tab and Shift+Tab move between the buttons; the focus starts on the first one and is
    // drawn in the accent colour; Return and Space press the focused button.
    void buttonsByKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");  // keys typed before the pressing key
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Return on the first") << QList<int>{} << int(Qt::Key_Return) << "Cancel";
        QTest::newRow("Tab, Return") << QList<int>{Qt::Key_Tab} << int(Qt::Key_Return) << "Delete File";
        QTest::newRow("Tab, Space") << QList<int>{Qt::Key_Tab} << int(Qt::Key_Space) << "Delete File";
        QTest::newRow("Tab, Shift+Tab, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Backtab} << int(Qt::Key_Space)
                                                << "Cancel";
        QTest::newRow("Tab, Tab wraps round, Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Tab} << int(Qt::Key_Enter)
                                                      << "Cancel";
    }
    void buttonsByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, press);
        QFETCH(QString, pressed);
        QStringList ran;
        QPointer<WDialog> dialog = open("Delete the file?", {"Cancel", "Delete File"}, {"Delete File"}, &ran);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QPushButton *cancel = buttonOf(dialog, "Cancel");
        QPushButton *remove = buttonOf(dialog, "Delete File");
        QCOMPARE(dialog->focusWidget(), cancel);

        // The focused button wears the accent frame; the other one a frame of its background.
        QTRY_VERIFY2(cancel->hasFocus(), qPrintable(QString("active window: %1").arg(QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")));
        const QImage picture = dialog->grab().toImage();
        const QPoint cancelTop = cancel->mapTo(dialog, QPoint(cancel->width() / 2, 0));
        const QPoint removeTop = remove->mapTo(dialog, QPoint(remove->width() / 2, 0));
        QCOMPARE(QColor(picture.pixel(cancelTop)).name(), QString("#0f8a69"));
        QCOMPARE(QColor(picture.pixel(removeTop)).name(), QString("#222222"));

        for (int k : keys)
            type(dialog, Qt::Key(k), k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(dialog->focusWidget(), buttonOf(dialog, pressed));
        type(dialog, Qt::Key(press));
        QTRY_VERIFY(!dialog);  // closed and deleted
        QCOMPARE(ran, pressed == "Cancel" ? QStringList() : QStringList{pressed});
    }

    // Escape answers like the first button when that one only closes (and the dialog goes);
    // when the first button acts, Escape only closes the dialog: no button's action runs.
    void escape_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("acting");
        QTest::addColumn<bool>("deleted");  // as after a click
        QTest::newRow("Cancel, Delete Course") << QStringList{"Cancel", "Delete Course"} << QStringList{"Delete Course"}
                                               << true;
        QTest::newRow("Close alone") << QStringList{"Close"} << QStringList{} << true;
        QTest::newRow("Later, Restart") << QStringList{"Later", "Restart"} << QStringList{"Restart"} << true;
        QTest::newRow("Reset APP acts") << QStringList{"Reset APP"} << QStringList{"Reset APP"} << false;
        QTest::newRow("Copy acts") << QStringList{"Copy"} << QStringList{"Copy"} << false;
    }
    void escape()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, acting);
        QFETCH(bool, deleted);
        QStringList ran;
        QPointer<WDialog> dialog = open("A question.", buttons, acting, &ran);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        type(dialog, Qt::Key_Escape);
        if (deleted) {
            QTRY_VERIFY(!dialog);
        } else {
            QTRY_VERIFY(!dialog->isVisible());
            delete dialog;
        }
        QCOMPARE(ran, QStringList());
    }
};

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
