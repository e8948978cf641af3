/*
 * Pins down values the program needs early on: the exact style sheet text, one palette change, the
 * preselected language row, the text direction test and the service addresses. Each slot calls
 * static functions of Theme, Language or Edition and compares the result with literals written
 * here, so an intended change there needs the same change in this file. The slots with a matching
 * _data function run once for each row of its table. The address rows pass their input through
 * environment variables, which belong to the whole process, so each row sets them again before it
 * calls Edition.
 */
#include "core/edition.h"
#include "core/language.h"
#include "core/theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

namespace {

// The rules of the application style sheet, in order.
const char *const ExpectedRules[][2] = {
    {"Win", "background: #000; border: 0px"},
    {"WSide", "background: #001722"},
    {"#SHead", "background: #0f8a69"},
    {"#SHead QLabel", "color: #FFF; font-size: 17px; font-weight:bold"},
    {"QToolTip", "font-family: tpfont; font-size: 12px; background: #222; color: #FFF; padding: 2px"},
    {"QLabel, QPushButton, QCheckBox, QRadioButton", "color: #FFF; font-family: tpfont; font-size: 14px; padding: 0; border: none; outline: none; margin: 0"},
    {"QCheckBox::indicator", "border: 2px solid #FFF; border-radius: 3px; background-color: #EEE; width: 10px; height: 10px; margin-left: 2px"},
    {"QCheckBox::indicator:checked", "background-color: #0f8a69"},
    {"QGroupBox", "border: 0; padding: 0; margin: 0"},
    {"QRadioButton::indicator", "border: 2px solid #FFF; border-radius: 7px; background-color: #FFF; width: 10px; height: 10px"},
    {"QRadioButton::indicator::checked", "background-color: #0f8a69"},
    {"QLineEdit, QTextEdit, QTimeEdit", "padding: 0px; font-family: tpfont; font-size: 14px; background: transparent; color: #FFF; border: 1px solid #777; border-radius: 3px;"},
    {"QTimeEdit:focus, QLineEdit:focus, QTextEdit:focus", "border: 1px solid #0f8a69;"},
    {"QTimeEdit::up-arrow", "image: url(:/img/arw_up.png)"},
    {"QTimeEdit::down-arrow", "image: url(:/img/arw_down.png)"},
    {"#search QLineEdit", "border-top: 0; border-right: 0; border-left: 0px; border-bottom: 1px solid #FFF; border-radius: 0; color: #FFF; padding-bottom: 5px"},
    {"#search QLineEdit::focus", "border-top: 0; border-right: 0; border-left: 0px; border-bottom: 1px solid #FFF; border-radius: 0;"},
    {"QComboBox", "font-size: 14px; padding: 4px; border: 1px solid #999; background: #FFF; color: #444"},
    {"QComboBox:disabled", "background: #CCC; color: #777"},
    {"QComboBox::drop-down", "width: 28px; height: 28px; border: 0"},
    {"QComboBox::down-arrow", "image: url(:/img/arrow_b.svg); width: 12px; height: 12px"},
    {"QComboBox QAbstractItemView", "selection-background-color: #0f8a69; selection-color: #FFF; border: 1px solid #999; background: #FFF; color: #444"},
    {"QComboBox QAbstractItemView QScrollBar", "background: #FFF"},
    {"QComboBox QAbstractItemView QScrollBar::handle", "background: #888"},
    {"QScrollArea", "background: transparent"},
    {"QScrollArea > QWidget > QWidget", "background: transparent"},
    {"QScrollBar:horizontal", "height: 2px; margin: 0"},
    {"QScrollBar:vertical", "width: 2px; margin: 0"},
    {"QScrollBar::handle", "background: #777"},
    {"QScrollBar::add-line, QScrollBar::sub-line", "border: 0; height: 0"},
    {"QScrollBar::up-arrow, QScrollBar::down-arrow", "border: 0; width: 0; height: 0"},
    {"QScrollBar::add-page, QScrollBar::sub-page", "background: none"},
    {"QTextBrowser", "background: #FFF; color: #000; border: 0; padding-top: 10px"},
    {"QTextBrowser:focus", "border: 0"},
    {"QTextBrowser QScrollBar::handle", "background: #0f8a69"},
    {"QSlider", "height: 12px"},
    {"QSlider::groove:horizontal", "background: #777; height: 2px"},
    {"QSlider::handle", "width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #d6e2dd, stop:1 #529a80)"},
    {"QSlider::handle:hover", "width: 12px; height: 12px"},
    {"QDialog", "background-color: #222"},
    {"QDialog > #head", "padding: 7px; border-bottom: 1px solid #000; background: #222"},
    {"QDialog > #btns", "background: #000; padding-top: 1px;"},
    {"QDialog > #btns QPushButton", "color: #FFF; padding: 7px 0 10px; background: #222; border: 1px solid #222;"},
    {"QDialog > #btns QPushButton:focus", "border: 1px solid #0f8a69"},
    {"QDialog > #btns QPushButton::disabled", "color: #AAA"},
    {"QListWidget", "border: none; show-decoration-selected: 0; outline: 0; font-family: tpfont; font-size: 15px; color: #FFF; background: transparent"},
    {"QListWidget:item", "border: none; outline: none; height: 35px; padding-left: 7px"},
    {"QListWidget:item:selected", "background: #0f8a69"},
    {"QDialog QListWidget", "border: 1px solid #222"},
    {"QDialog QListWidget:focus", "border: 1px solid #0f8a69"},
    {"SSettings QCheckBox, SSettings QRadioButton", "border: 1px solid transparent; border-radius: 3px"},
    {"SSettings QCheckBox:focus, SSettings QRadioButton:focus", "border: 1px solid #0f8a69"},
    {"SSettings QComboBox:focus", "border: 1px solid #0f8a69"},
    {"SSettings QSlider::handle:focus", "width: 12px; height: 12px"},
    {"SSettings #SHead QPushButton", "border: 1px solid transparent; border-radius: 3px"},
    {"SSettings #SHead QPushButton:focus", "border: 1px solid #FFF"},
    {"BButton", "border: 1px solid transparent; border-radius: 3px"},
    {"BButton:focus", "border: 1px solid #FFF"},
    {"QMenu", "background-color: #222; padding: 1px"},
    {"QMenu QFrame", "background-color: #222"},
    {"QMenu QLabel", "color: #FFF; padding: 4px 50px 6px 5px; font-family: tpfont"},
    {"QMenu QLabel:hover", "background: #0f8a69"},
    {"QMenu::item", "color: #FFF; padding: 4px 50px 6px 5px; font-family: tpfont"},
    {"QMenu::item:selected", "background: #0f8a69"},
    {"QSizeGrip", "image: url(:/img/grip.svg); width: 16px; height: 16px"},
    {"MError", "background: rgba(0, 0, 0, 80%)"},
    {"MError #Foot", "border-radius: 5px; background: #DDD"},
    {"MError #Btns", "border-radius: 5px; background: #000"},
    {"MError QPushButton", "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px"},
    {"MError QPushButton, MLoad QPushButton", "border: 1px solid #DDD"},
    {"MError QPushButton:focus, MLoad QPushButton:focus", "border: 1px solid #0f8a69"},
    {"MLoad", "background: rgba(0, 0, 0, 80%)"},
    {"MLoad QPushButton", "padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px; border-radius: 5px"},
    {"#Body", "background: #000"},
    {"#tally", "font-size: 12px; color: #AAA"},
    {"#continue", "border-radius: 5px; padding: 2px 10px 4px; background: rgba(0, 0, 0, 25%); font-weight: bold"},
    {"#submit", "border-radius:5px; background: #029889; border: 1px solid #029889"},
    {"#submit QLabel", "font-weight: bold; color: #FFF"},
    {"#submit:focus", "border: 1px solid #FFF"},
    {"#reset", "background: #e86400; font-weight: bold; color: #FFF; border-radius: 5px; padding-top: 3px; padding-bottom: 6px; margin-top:15px; border: 2px solid #e86400"},
    {"#reset:focus", "border: 2px solid #0f8a69"},
    {"#error", "color: #e86400"},
    {"#main QLabel", "color: #FFF"},
    {"#sect", "border-bottom: 1px solid #777; font-size: 16px; font-weight:bold; margin-bottom: 5px; color: #FFF"},
    {"#name", "font-size: 14px; color: #FFF"},
    {"#time", "font-size: 11px; color: #FFF"},
    {"#desc", "font-size: 13px; color: #FFF"},
    {"#course #name", "font-size: 14px; font-weight: bold;"},
    {"#pub", "font-size: 13px; font-weight:bold; color: #FFF"},
    {"#size", "font-size: 13px; font-weight:bold; color: #FFF"},
    {"WSegHead", "font-family: tpfont; font-size: 15px; font-weight: bold; color: #FFF"},
};

} // namespace

// The slots need no common setup and can run in any order: the style sheet, palette and language
// checks get their input as arguments or literals, and the address check writes the variables it
// depends on itself.
class TestStartupLogic : public QObject
{
    Q_OBJECT

private slots:
    // Order is part of what is checked, not just content: in a Qt style sheet, of two rules with
    // the same specificity that set the same property, the later one wins. Moving a rule can
    // therefore change the look even though its text stays the same.
    void styleSheetRulesInOrder()
    {
        const QString sheet = Theme::StyleSheet();
        // Rules stand back to back: "selector {declarations}" with nothing between them.
        QString expected;
        // Builds the text the sheet must equal, character for character. The first table entry
        // becomes "Win {background: #000; border: 0px}", with one space before the brace and no
        // line break after it, so spacing inside the table strings counts too.
        for (const auto &rule : ExpectedRules)
            expected += QString::fromLatin1(rule[0]) + " {" + QString::fromLatin1(rule[1]) + "}";
        // Comparing piece by piece first makes a failure name the single rule that differs; the
        // whole sheet would be too long to read in a message.
        if (sheet != expected) {
            // Splitting removes the closing brace, so each piece is a selector with its
            // declarations, such as "WSide {background: #001722". As the expected text ends with a
            // brace, its last piece is empty.
            const QStringList got = sheet.split('}'), want = expected.split('}');
            // The shorter list bounds the index. QCOMPARE leaves the slot at the first mismatch,
            // so later differences are not reported in the same run.
            for (int i = 0; i < qMin(got.size(), want.size()); ++i)
                QCOMPARE(got.at(i), want.at(i));
        }
        // Still needed after the loop: when one sheet is just a longer version of the other, the
        // loop may find no differing rule, and only this comparison fails.
        QCOMPARE(sheet, expected);
    }

    // Theme::Palette must change the disabled Light brush of the palette it is given and leave the
    // active Light brush as it was.
    void disabledLightIsTransparent()
    {
        QPalette base;
        // Starts from opaque white, so a transparent result can only come from Theme::Palette and
        // not from whatever the default palette holds.
        base.setBrush(QPalette::Disabled, QPalette::Light, Qt::white);
        const QPalette palette = Theme::Palette(base);
        // The fourth argument is alpha: 0 means fully transparent, whereas QColor(0, 0, 0) would
        // be opaque black.
        QCOMPARE(palette.brush(QPalette::Disabled, QPalette::Light).color(), QColor(0, 0, 0, 0));
        // The transparency has to come from the colour's alpha and not from an empty brush;
        // Qt::NoBrush would fail here.
        QCOMPARE(palette.brush(QPalette::Disabled, QPalette::Light).style(), Qt::SolidPattern);
        QCOMPARE(palette.brush(QPalette::Active, QPalette::Light), base.brush(QPalette::Active, QPalette::Light));
    }

    void preselection_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("row");
        const QStringList offered = {"English", "Farsi"};
        // A preferred value that is set but matches no entry does not fall back to the system
        // language: "English" would give row 0, yet row 1 is expected.
        QTest::newRow("code matches no entry") << offered << "fa" << "English" << 1;
        // The preferred entry wins over the system language, which would have given row 1.
        QTest::newRow("preferred equals an entry") << offered << "English" << "Farsi" << 0;
        // Only an empty preferred value lets the system language decide; "English" is found at row
        // 0.
        QTest::newRow("empty preferred uses system") << offered << "" << "English" << 0;
        // With neither value usable the answer is row 1, the same as for an unmatched preferred
        // value, and not -1 or row 0.
        QTest::newRow("system not offered") << offered << "" << "German" << 1;
        // The match goes by the position in the given list, so a third entry gives row 2.
        QTest::newRow("three entries") << QStringList({"English", "Farsi", "Kurdi"}) << "Kurdi" << "" << 2;
    }
    void preselection()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, preferred);
        QFETCH(QString, system);
        QFETCH(int, row);
        QCOMPARE(Language::PreselectRow(entries, preferred, system), row);
    }

    // Only the exact lower-case text "ltr" counts as left to right; the other values tried here
    // give right to left.
    void direction()
    {
        QVERIFY(Language::IsLeftToRight("ltr"));
        QVERIFY(!Language::IsLeftToRight("rtl"));
        // Qt returns the source text when a translation is missing, so a language without a
        // direction entry yields the key itself and is laid out right to left. The Arabic
        // translation relies on this, as it must carry no such entry.
        QVERIFY(!Language::IsLeftToRight("direction"));  // untranslated key
        QVERIFY(!Language::IsLeftToRight("LTR"));
    }

    // An empty column means no override. The address path ends in the first two letters of the
    // language name in lower case, which is not always its usual language code.
    void addresses_data()
    {
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<QString>("webHost");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("domain");
        QTest::newRow("defaults, English") << "" << "" << "" << "English"
            << "https://api.lumora.example/?p=2&v=33&u=4c756d6f7261ed1710000001" << "www.lumora.example/en";
        // The port stays part of the API host, and the 24-character edition replaces the default
        // at the end of the query.
        QTest::newRow("overrides, Farsi") << "127.0.0.1:8443" << "web.test" << "0123456789abcdef01234567" << "Farsi"
            << "https://127.0.0.1:8443/?p=2&v=33&u=0123456789abcdef01234567" << "web.test/fa";
        // "German" gives "ge" and not "de", because the ending is cut from the name and not looked
        // up.
        QTest::newRow("untranslated language") << "" << "" << "" << "German"
            << "https://api.lumora.example/?p=2&v=33&u=4c756d6f7261ed1710000001" << "www.lumora.example/ge";
        // "ABC" is not accepted as an edition, so the address carries the same default as with no
        // override.
        QTest::newRow("invalid edition ignored") << "" << "" << "ABC" << "Kurdi"
            << "https://api.lumora.example/?p=2&v=33&u=4c756d6f7261ed1710000001" << "www.lumora.example/ku";
        // A name shorter than two letters is used as it is, without padding or an error.
        QTest::newRow("one-letter language") << "" << "" << "" << "X"
            << "https://api.lumora.example/?p=2&v=33&u=4c756d6f7261ed1710000001" << "www.lumora.example/x";
        // Without a language the domain is empty altogether, not a host with a bare slash, while
        // the API address is still complete.
        QTest::newRow("no language yet") << "" << "" << "" << ""
            << "https://api.lumora.example/?p=2&v=33&u=4c756d6f7261ed1710000001" << "";
    }
    void addresses()
    {
        QFETCH(QString, apiHost);
        QFETCH(QString, webHost);
        QFETCH(QString, edition);
        QFETCH(QString, language);
        QFETCH(QString, api);
        QFETCH(QString, domain);
        // Set before the calls below, and for each row anew, so no override leaks from one row
        // into the next. The rows share one process and expect different addresses, so Edition
        // must not keep the values from an earlier call.
        qputenv("LUMORA_API_HOST", apiHost.toUtf8());
        qputenv("LUMORA_WEB_HOST", webHost.toUtf8());
        qputenv("LUMORA_EDITION", edition.toUtf8());
        QCOMPARE(Edition::apiAddress(), api);
        QCOMPARE(Edition::domainFor(language), domain);
        // The offered languages stay the same in every row, whatever the overrides or the language
        // column say.
        QCOMPARE(Edition::offeredLanguages(), QStringList({"English", "Farsi"}));
    }
};

QTEST_GUILESS_MAIN(TestStartupLogic)
#include "tst_startup_logic.moc"
