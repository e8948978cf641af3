/*
 * Builds the application's look as values for the caller to apply: a style sheet string, an
 * adjusted palette and the ids of registered fonts. StyleSheet defines shared colours and
 * fragments first, puts them into a table of selectors and declarations, and joins the rows in
 * table order. Accent feeds both the sheet and FocusColour, so changing it recolours both. Nothing
 * is cached here, but AddFonts changes Qt's global font database.
 */
#include "theme.h"

#include <QColor>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>

namespace Theme {

QColor Accent() { return QColor(0x0f, 0x8a, 0x69); }

QColor Track() { return QColor(0x2b, 0x40, 0x48); }

// The sheet's accent-coloured focus frames call Accent directly, so another colour here would
// change only what callers paint themselves.
QColor FocusColour() { return Accent(); }

// Type selectors such as MError match the class name known to Qt's meta-object system, including
// that of a base class, and "#" selectors match the objectName. Renaming either in a widget makes
// its rule stop applying without an error.
QString StyleSheet()
{
    const QString side = QStringLiteral("#001722");
    // QColor::name() gives "#rrggbb", here "#0f8a69", so the sheet needs no second copy of the
    // value.
    const QString accent = Accent().name();
    const QString text = QStringLiteral("#FFF");
    // The two ends of the slider handle's gradient, from top left to bottom right. The handle has
    // no size until it is hovered, or focused inside SSettings, and is then 12 by 12 px. Its
    // margins of -5px let it overhang the 2px groove on both sides: 5 + 2 + 5 = 12, the slider's
    // height. The radius of 6px, half of that, makes it round.
    const QString handleFrom = QStringLiteral("#d6e2dd");
    const QString handleTo = QStringLiteral("#529a80");
    // Both background and border of #submit, so the 1px frame blends in until focus recolours it,
    // and the button keeps its size.
    const QString submit = QStringLiteral("#029889");
    // Used the same way in #reset, with a 2px border, and as the text colour of #error.
    const QString warn = QStringLiteral("#e86400");
    const QString overlay = QStringLiteral("background: rgba(0, 0, 0, 80%)");
    // Has no closing semicolon because the MLoad rule appends "; border-radius: 5px" to it. The
    // border of both overlays' buttons comes from a separate rule.
    const QString overlayButton =
        QStringLiteral("padding-top: 3px; padding-bottom: 5px; background: #DDD; color: #000; font-size: 13px");
    // Shared by QMenu QLabel and QMenu::item, so that labels placed in a menu look like its
    // ordinary items.
    const QString menuItem = QStringLiteral("color: ") + text + QStringLiteral("; padding: 4px 50px 6px 5px; font-family: tpfont");
    // Ends in a semicolon, which the plain "#search QLineEdit" rule cuts off with chopped(1)
    // before adding "; color: ...". The focus rule uses the whole string, so the general accent
    // frame of a focused QLineEdit does not appear in the search field.
    const QString underline = QStringLiteral(
        "border-top: 0; border-right: 0; border-left: 0px; border-bottom: 1px solid #FFF; border-radius: 0;");

    // Row order matters: between selectors of equal specificity, the later rule wins. QTextBrowser
    // is a QTextEdit, so "QTextEdit:focus" gives it an accent border, and "QTextBrowser:focus"
    // removes that border only because it stands further down. Keep general rules above the ones
    // that refine them.
    const struct { QString selector, declarations; } rules[] = {
        {"Win", "background: #000; border: 0px"},
        {"WSide", "background: " + side},
        {"#SHead", "background: " + accent},
        {"#SHead QLabel", "color: " + text + "; font-size: 17px; font-weight:bold"},
        {"QToolTip", "font-family: tpfont; font-size: 12px; background: #222; color: " + text + "; padding: 2px"},
        {"QLabel, QPushButton, QCheckBox, QRadioButton",
         "color: " + text + "; font-family: tpfont; font-size: 14px; padding: 0; border: none; outline: none; margin: 0"},
        {"QCheckBox::indicator", "border: 2px solid " + text +
                                 "; border-radius: 3px; background-color: #EEE; width: 10px; height: 10px; margin-left: 2px"},
        {"QCheckBox::indicator:checked", "background-color: " + accent},
        {"QGroupBox", "border: 0; padding: 0; margin: 0"},
        {"QRadioButton::indicator", "border: 2px solid " + text + "; border-radius: 7px; background-color: " + text +
                                    "; width: 10px; height: 10px"},
        {"QRadioButton::indicator::checked", "background-color: " + accent},
        {"QLineEdit, QTextEdit, QTimeEdit", "padding: 0px; font-family: tpfont; font-size: 14px; background: transparent; color: " +
                                             text + "; border: 1px solid #777; border-radius: 3px;"},
        {"QTimeEdit:focus, QLineEdit:focus, QTextEdit:focus", "border: 1px solid " + accent + ";"},
        {"QTimeEdit::up-arrow", "image: url(:/img/arw_up.png)"},
        {"QTimeEdit::down-arrow", "image: url(:/img/arw_down.png)"},
        {"#search QLineEdit", underline.chopped(1) + "; color: " + text + "; padding-bottom: 5px"},
        {"#search QLineEdit::focus", underline},
        {"QComboBox", "font-size: 14px; padding: 4px; border: 1px solid #999; background: #FFF; color: #444"},
        {"QComboBox:disabled", "background: #CCC; color: #777"},
        {"QComboBox::drop-down", "width: 28px; height: 28px; border: 0"},
        {"QComboBox::down-arrow", "image: url(:/img/arrow_b.svg); width: 12px; height: 12px"},
        {"QComboBox QAbstractItemView", "selection-background-color: " + accent + "; selection-color: " + text +
                                        "; border: 1px solid #999; background: #FFF; color: #444"},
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
        {"QTextBrowser QScrollBar::handle", "background: " + accent},
        {"QSlider", "height: 12px"},
        {"QSlider::groove:horizontal", "background: #777; height: 2px"},
        {"QSlider::handle", "width: 0; height: 0; margin-top: -5px; margin-bottom: -5px; border-radius: 6px; "
                            "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 " +
                                handleFrom + ", stop:1 " + handleTo + ")"},
        {"QSlider::handle:hover", "width: 12px; height: 12px"},
        {"QDialog", "background-color: #222"},
        {"QDialog > #head", "padding: 7px; border-bottom: 1px solid #000; background: #222"},
        {"QDialog > #btns", "background: #000; padding-top: 1px;"},
        // Keyboard focus: a frame in the accent colour, in place of a frame of the
        // background's colour, so that moving the focus never moves anything.
        {"QDialog > #btns QPushButton", "color: " + text + "; padding: 7px 0 10px; background: #222; border: 1px solid #222;"},
        {"QDialog > #btns QPushButton:focus", "border: 1px solid " + accent},
        {"QDialog > #btns QPushButton::disabled", "color: #AAA"},
        {"QListWidget", "border: none; show-decoration-selected: 0; outline: 0; font-family: tpfont; font-size: 15px; color: " +
                            text + "; background: transparent"},
        {"QListWidget:item", "border: none; outline: none; height: 35px; padding-left: 7px"},
        {"QListWidget:item:selected", "background: " + accent},
        {"QDialog QListWidget", "border: 1px solid #222"},
        {"QDialog QListWidget:focus", "border: 1px solid " + accent},
        {"SSettings QCheckBox, SSettings QRadioButton", "border: 1px solid transparent; border-radius: 3px"},
        {"SSettings QCheckBox:focus, SSettings QRadioButton:focus", "border: 1px solid " + accent},
        {"SSettings QComboBox:focus", "border: 1px solid " + accent},
        {"SSettings QSlider::handle:focus", "width: 12px; height: 12px"},
        {"SSettings #SHead QPushButton", "border: 1px solid transparent; border-radius: 3px"},
        {"SSettings #SHead QPushButton:focus", "border: 1px solid " + text},
        // Icon buttons: a frame in the text colour while they have the keyboard focus (they
        // sit on the accent head or on the dark bars of the player view).
        {"BButton", "border: 1px solid transparent; border-radius: 3px"},
        {"BButton:focus", "border: 1px solid " + text},
        {"QMenu", "background-color: #222; padding: 1px"},
        {"QMenu QFrame", "background-color: #222"},
        {"QMenu QLabel", menuItem},
        {"QMenu QLabel:hover", "background: " + accent},
        {"QMenu::item", menuItem},
        {"QMenu::item:selected", "background: " + accent},
        {"QSizeGrip", "image: url(:/img/grip.svg); width: 16px; height: 16px"},
        {"MError", overlay},
        {"MError #Foot", "border-radius: 5px; background: #DDD"},
        {"MError #Btns", "border-radius: 5px; background: #000"},
        {"MError QPushButton", overlayButton},
        // The overlays' buttons: a frame of their own colour, the accent with the focus.
        {"MError QPushButton, MLoad QPushButton", "border: 1px solid #DDD"},
        {"MError QPushButton:focus, MLoad QPushButton:focus", "border: 1px solid " + accent},
        {"MLoad", overlay},
        {"MLoad QPushButton", overlayButton + "; border-radius: 5px"},
        {"#Body", "background: #000"},
        {"#tally", "font-size: 12px; color: #AAA"},
        {"#continue", "border-radius: 5px; padding: 2px 10px 4px; background: rgba(0, 0, 0, 25%); font-weight: bold"},
        {"#submit", "border-radius:5px; background: " + submit + "; border: 1px solid " + submit},
        {"#submit QLabel", "font-weight: bold; color: " + text},
        {"#submit:focus", "border: 1px solid " + text},
        {"#reset", "background: " + warn + "; font-weight: bold; color: " + text +
                   "; border-radius: 5px; padding-top: 3px; padding-bottom: 6px; margin-top:15px; border: 2px solid " + warn},
        {"#reset:focus", "border: 2px solid " + accent},
        {"#error", "color: " + warn},
        {"#main QLabel", "color: " + text},
        {"#sect", "border-bottom: 1px solid #777; font-size: 16px; font-weight:bold; margin-bottom: 5px; color: " + text},
        {"#name", "font-size: 14px; color: " + text},
        {"#time", "font-size: 11px; color: " + text},
        {"#desc", "font-size: 13px; color: " + text},
        {"#course #name", "font-size: 14px; font-weight: bold;"},
        {"#pub", "font-size: 13px; font-weight:bold; color: " + text},
        {"#size", "font-size: 13px; font-weight:bold; color: " + text},
        {"WSegHead", "font-family: tpfont; font-size: 15px; font-weight: bold; color: " + text},
    };

    QString sheet;
    // The first row becomes "Win {background: #000; border: 0px}". The braces are added here, so
    // rows must not contain them; a semicolon at the end of a row is optional.
    for (const auto &rule : rules)
        sheet += rule.selector + QLatin1String(" {") + rule.declarations + QLatin1Char('}');
    return sheet;
}

QPalette Palette(const QPalette &base)
{
    QPalette palette = base;
    // The last 0 is the alpha, which is what hides the colour. Only the Disabled group changes;
    // active and inactive widgets keep the Light brush of the base palette.
    palette.setBrush(QPalette::Disabled, QPalette::Light, QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));
    return palette;
}

// Needs a QGuiApplication to exist already, as QFontDatabase does. A failed font keeps its place
// in the list as -1, so positions still match the order of the names.
QList<int> AddFonts()
{
    QList<int> ids;
    // The build stores them uncompressed (rcc -no-compress), so the bytes are the font itself.
    for (const char *name : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"}) {
        const QResource resource(QString::fromLatin1(name));
        // fromRawData does not copy: the array points straight at the resource bytes. They are
        // part of the loaded binary and outlive both this array and the QResource object, so the
        // font database can go on reading them. Data from a temporary buffer could not be passed
        // this way.
        ids += QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), int(resource.size())));
    }
    return ids;
}

} // namespace Theme
