/*
 * Builds the settings page over a fresh database for each test and checks both directions: stored
 * values appear in the controls, and a changed control writes its key and the matching CONFS
 * member. Keys are set up first, then CONFS loads them, then the download queue and the pages over
 * it are made, since the page reads its values while it is built. Clicks, keys and drags go to the
 * real widgets, and the results are read back from the database, the queue and the download list.
 * A second test class looks at the audio device box with a sound server of its own, and main runs
 * both classes in one process.
 */
#include "core/configs.h"
#include "core/database.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/theme.h"
#include "downloads/downloadqueue.h"
#include "downloads/sdownloads.h"
#include "settings/ssettings.h"
#include "testutil.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"
#include "widgets/wslider.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

using testutil::stored;

// QVERIFY returns from this function alone: a failed write is reported and fails the test, but the
// caller carries on with its next line.
void store(const QString &key, const QByteArray &val) { QVERIFY(testutil::storeConfig(key, val)); }

// The texts keep the box's order, so comparing them with a list checks the order of the choices as
// well as their presence.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Both ends are included: hours(3, 24) gives 22 entries from "3" to "24", and hours(24, 24) gives
// the single entry "24".
QStringList hours(int first, int last)
{
    QStringList list;
    for (int h = first; h <= last; ++h)
        list << QString::number(h);
    return list;
}

// What a form row shows: its label's text and its field's text or class.
QString describe(QFormLayout *form, int row)
{
    // A missing item gives an empty string, which is how describe tells a row without a spanning
    // widget from one that has it. The spacer check must come before the widget is used, because a
    // spacer item has no widget.
    auto text = [](QLayoutItem *item) -> QString {
        if (!item)
            return QString();
        if (item->spacerItem())
            return "<spacer>";
        QWidget *w = item->widget();
        // Labels named "sect" are the section headings. The "#" in front keeps a heading apart
        // from a plain text row in the expected list.
        if (auto *label = qobject_cast<QLabel *>(w))
            return (w->objectName() == "sect" ? "#" : "") + label->text();
        // Check boxes and push buttons are both QAbstractButtons, so they are shown by their text.
        // What is neither label nor button, such as a combo box, a slider or a group box, falls
        // through to its class name.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        return w->metaObject()->className();
    };
    // The spanning item is asked for first. When it gives nothing, the row is read as label and
    // field, so a row with an empty label comes out as " | Size Next Start.".
    const QString span = text(form->itemAt(row, QFormLayout::SpanningRole));
    if (!span.isEmpty())
        return span;
    return text(form->itemAt(row, QFormLayout::LabelRole)) + " | " + text(form->itemAt(row, QFormLayout::FieldRole));
}

// The shown message dialogs (the page makes them as its children).
QList<WDialog *> dialogs(QWidget *page)
{
    // Hidden dialogs are left out, because one that was answered may still be a child of the page
    // for a while. Tests can therefore count the open questions.
    QList<WDialog *> shown;
    for (WDialog *d : page->findChildren<WDialog *>())
        if (d->isVisible())
            shown << d;
    return shown;
}

// The text must match exactly. Without a match the result is null.
QPushButton *dialogButton(WDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The order is that of the dialog's children, so the lists compared in the tests also fix which
// button comes first.
QStringList dialogButtons(WDialog *dialog)
{
    QStringList texts;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        texts << b->text();
    return texts;
}

// The message is held as a general widget, hence the cast. A message that is not a label gives an
// empty text, which fails the comparison instead of crashing.
QString dialogText(WDialog *dialog)
{
    auto *label = qobject_cast<QLabel *>(dialog->message);
    return label ? label->text() : QString();
}

// Sends one event straight to the widget, so that a test can stop between press, move and release
// and look at the state in between. `at` is in the widget's own coordinates; `button` is what
// caused the event and `buttons` what is held after it. A move thus has no causing button but
// still holds the left one, and a release holds none.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Records the addresses handed to the desktop's URL service.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by its name, so it has to stay a slot called "open" that takes a
    // single QUrl.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Tests of the page and of the download list that shares its queue. One object runs all the tests
// and data rows, so init() and cleanup() have to renew everything a test can change, including the
// counters.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<testutil::DataHome> home;
    // Declared before the two pages that get a plain pointer to it. Members are destroyed in
    // reverse order, so the queue outlives both.
    std::unique_ptr<DownloadQueue> queue;
    std::unique_ptr<SDownloads> downloads;  // the download list over the queue
    std::unique_ptr<SSettings> page;
    // Counts the page's RestartAsked signals, while `resets` counts calls of the static reset
    // callback. Nothing is really restarted or wiped.
    int restarts = 0;
    int resets = 0;

    // A page over the stored settings, after storing `values`.
    void build(const QList<QPair<QString, QByteArray>> &values = {})
    {
        // A test may call this again after init() has done so. The old pages go first, because
        // they hold a pointer to the queue that goes last.
        page.reset();
        downloads.reset();
        queue.reset();
        for (const auto &v : values)
            store(v.first, v.second);
        // The values are stored by now, so the new Configs picks them up in Load(). The pages are
        // made after that and find CONFS filled.
        delete CONFS;
        CONFS = new Configs;
        CONFS->Load();
        queue = std::make_unique<DownloadQueue>();
        downloads = std::make_unique<SDownloads>(queue.get(), nullptr);
        page = std::make_unique<SSettings>(queue.get(), nullptr);
        // The connection ends with the page it belongs to, so after a rebuild a restart is still
        // counted once.
        connect(page.get(), &SSettings::RestartAsked, this, [this] { ++restarts; });
        page->resize(450, 560);  // wide enough for the test platform's font
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // Looked up by object name at each call, since build() replaces the download list and a kept
    // pointer would dangle.
    QAbstractButton *pauseButton() const { return downloads->findChild<QAbstractButton *>("downloadsPause"); }
    QLabel *offLabel() const { return downloads->findChild<QLabel *>("downloadsOff"); }

    // Scrolls the page down to `w`, as a user would before clicking it.
    void reveal(QWidget *w)
    {
        // Puts the widget's top 10 pixels below the top of the view. Near the end of the page the
        // scroll bar stops at its maximum and the widget sits lower, so the next line checks that
        // its corner really is in view.
        page->scroll->verticalScrollBar()->setValue(w->mapTo(page->content, QPoint()).y() - 10);
        QVERIFY(page->scroll->viewport()->rect().contains(w->mapTo(page->scroll->viewport(), QPoint(8, 8))));
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName("Lumora");
        // Gives the help address a fixed host, which helpOpensTheSettingsPage expects in the
        // recorded URL.
        qputenv("LUMORA_WEB_HOST", "www.lumora.example");
        // A static member shared by all pages, so setting it once is enough for every page that
        // build() makes.
        SSettings::reset = [this] { ++resets; };
    }

    // The home comes first, then the database, then the language key, and last build(), whose
    // Load() reads that key. Tests that need other values call build() again with them.
    void init()
    {
        home = std::make_unique<testutil::DataHome>();
        QVERIFY(Database::Prepare());
        store("plang", "English");
        domain = Edition::domainFor("English");
        restarts = resets = 0;
        build();
    }

    // A test stopped by a failed check can leave a question open, so the dialogs are deleted while
    // the page that owns them still exists. The rest goes in the reverse order of its making:
    // pages before queue, settings and database after them, the home last.
    void cleanup()
    {
        for (WDialog *d : page->findChildren<WDialog *>())
            delete d;
        page.reset();
        downloads.reset();
        queue.reset();
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        home.reset();
    }

    void rowsInOrder()
    {
        // Written in the form that describe() returns: "#" for a heading, "label | field" for a
        // pair and a bare text for a row that spans both columns. A new row on the page has to be
        // added here at its place.
        const QStringList expected = {
            "#General Settings", "Language | QComboBox", "Interface Size | QComboBox", " | Size Next Start.",
            "Continue Playback", "Pause on Focus Lost",
            "#Night Download", "From | QComboBox", "Till | QComboBox", "<div>Dl Warn.</div>",
            "#Network Settings", "Buffer 2MB | WSlider", "Download Low Complexity File",
            "#Video Settings", "Render Video Using GPU", "Quality | QGroupBox", "Caption Size | QGroupBox",
            "#Audio Settings", "Device | QComboBox", "Sample Type | QComboBox", "Sample Rate | QComboBox",
            "Mono Audio", "Amplify Audio", "Reset Database", "<spacer>"};
        QStringList rows;
        for (int row = 0; row < page->form->rowCount(); ++row)
            rows << describe(page->form, row);
        QCOMPARE(rows, expected);

        // The first heading sits flush with the top of the page, the other four have a gap of 15
        // above them.
        QList<int> tops;
        for (QLabel *l : page->content->findChildren<QLabel *>("sect"))
            tops << l->contentsMargins().top();
        QCOMPARE(tops, QList<int>({0, 15, 15, 15, 15}));
        QCOMPARE(page->resetButton->objectName(), QString("reset"));
        QVERIFY(page->bufferLabel->width() >= 70);
        // Equal minimum and maximum mean a fixed width. Together with the check against "Buffer
        // 99MB" this keeps the row still while the number grows from one digit to two.
        QCOMPARE(page->bufferLabel->minimumWidth(), page->bufferLabel->maximumWidth());
        QVERIFY(page->bufferLabel->fontMetrics().horizontalAdvance("Buffer 99MB") < page->bufferLabel->width());
        QCOMPARE(items(page->language), QStringList({"English", "Farsi"}));
        QCOMPARE(items(page->size), QStringList({"100 %", "125 %", "150 %", "200 %"}));
        QCOMPARE(page->size->currentText(), QString("100 %"));
        QVERIFY(page->sizeNote->wordWrap());
        // "From" offers 0 to 23 after "Off". Hour 24 appears in "Till" alone, as the end of a
        // window that runs to midnight.
        QCOMPARE(items(page->from), QStringList{"Off"} + hours(0, 23));
        QCOMPARE(items(page->sample), QStringList({"Auto", "Float", "Int16", "Int32", "UInt8"}));
        QCOMPARE(items(page->rate), QStringList({"Auto", "48000", "44100", "32000", "24000", "22050", "16000",
                                                 "12000", "11025", "8000"}));
        QCOMPARE(page->device->itemText(0), QString("Default Output Device"));
        // The numbers and names in these boxes read from left to right in either interface
        // language.
        for (QComboBox *box : {page->language, page->size, page->from, page->till, page->sample, page->rate})
            QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
        QVERIFY(page->quality[0]->isChecked());
    }

    // In the side bar's width (350) and wider, the form is no wider than the page's view: no row
    // is cut off on the right; a row whose label and field do not fit side by side wraps.
    void formFitsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("side bar") << 350;
        QTest::newRow("wider") << 450;
    }
    void formFitsTheWidth()
    {
        QFETCH(int, width);
        page->resize(width, 560);
        QApplication::processEvents();
        // Forces the layout to take up the new width now, so that the geometry read below is not
        // that of the old size.
        page->content->layout()->activate();
        const int room = page->scroll->viewport()->width();
        QVERIFY2(page->content->width() <= room, qPrintable(QString("form %1 wide in %2").arg(page->content->width()).arg(room)));
        for (QWidget *w : page->content->findChildren<QWidget *>()) {
            // geometry() is relative to the parent, so just the direct children of the form can be
            // compared with its width. Hidden widgets may keep an old geometry and are skipped.
            if (!w->isVisibleTo(page.get()) || w->parentWidget() != page->content)
                continue;
            // right() is the last pixel inside the widget, so it has to stay below the width: in a
            // view 350 wide, a widget ending at pixel 349 still fits.
            QVERIFY2(w->geometry().right() < room, qPrintable(QString("%1 '%2' reaches %3 of %4").arg(
                w->metaObject()->className(), w->accessibleName()).arg(w->geometry().right()).arg(room)));
        }
    }

    // Every control writes its key the moment it changes.
    void writes_data()
    {
        // `control` names the page's member, `choice` the item or button to pick (empty for a
        // check box), and `key` and `value` what must be stored. Control and key often differ:
        // "from" writes dlfrom, and "size" shows "150 %" but stores 150.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("continue off") << "pcont" << "" << "pcont" << QByteArray("0");
        QTest::newRow("pause on focus") << "ppause" << "" << "ppause" << QByteArray("1");
        QTest::newRow("low complexity") << "vlow" << "" << "vlow" << QByteArray("1");
        QTest::newRow("gpu") << "vgpu" << "" << "vgpu" << QByteArray("1");
        QTest::newRow("mono") << "amono" << "" << "amono" << QByteArray("1");
        QTest::newRow("amplify") << "aamp" << "" << "aamp" << QByteArray("1");
        QTest::newRow("medium") << "quality" << "2" << "vquality" << QByteArray("2");
        QTest::newRow("low") << "quality" << "3" << "vquality" << QByteArray("3");
        QTest::newRow("small captions") << "csize" << "0" << "csize" << QByteArray("0");
        QTest::newRow("large captions") << "csize" << "2" << "csize" << QByteArray("2");
        QTest::newRow("sample Int16") << "sample" << "Int16" << "asample" << QByteArray("Int16");
        QTest::newRow("sample UInt8") << "sample" << "UInt8" << "asample" << QByteArray("UInt8");
        QTest::newRow("rate 44100") << "rate" << "44100" << "arate" << QByteArray("44100");
        QTest::newRow("rate 8000") << "rate" << "8000" << "arate" << QByteArray("8000");
        QTest::newRow("from 3") << "from" << "3" << "dlfrom" << QByteArray("3");
        QTest::newRow("size 150") << "size" << "150 %" << "psize" << QByteArray("150");
        QTest::newRow("size 200") << "size" << "200 %" << "psize" << QByteArray("200");
    }
    void writes()
    {
        QFETCH(QString, control);
        QFETCH(QString, choice);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        // Nothing is stored under the key yet, so the value found at the end must come from the
        // control.
        QCOMPARE(stored(key), QByteArray("<none>"));
        const QMap<QString, QWidget *> controls = {
            {"pcont", page->pcont}, {"ppause", page->ppause}, {"vlow", page->vlow}, {"vgpu", page->vgpu},
            {"amono", page->amono}, {"aamp", page->aamp}, {"sample", page->sample}, {"rate", page->rate},
            {"from", page->from}, {"size", page->size}};
        // The quality choice counts from 1 and the caption size from 0, as their stored values do:
        // quality "2" is quality[1] and stores 2, while csize "2" is captionSize[2] and stores 2.
        QWidget *target = control == "quality" ? page->quality[choice.toInt() - 1]
                          : control == "csize" ? page->captionSize[choice.toInt()]
                                               : controls.value(control);
        QVERIFY(target);
        if (auto *box = qobject_cast<QComboBox *>(target)) {
            const int index = box->findText(choice);
            // -1 would mean that the text is not offered. Item 0 is the one already chosen on a
            // fresh page, and choosing it again would send no change signal, so the rows use later
            // items.
            QVERIFY(index > 0);
            box->setCurrentIndex(index);
        } else {
            reveal(target);
            // Clicks near the left edge, where the check mark or radio mark is. The middle of a
            // wide row can lie beyond the text, where a click does not toggle.
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        }
        QCOMPARE(stored(key), value);
        // The store's member follows, so that its readers see the change at their next read.
        const QMap<QString, QString> members = {
            {"pcont", QString::number(CONFS->pcont)}, {"ppause", QString::number(CONFS->ppause)},
            {"vlow", QString::number(CONFS->vlow)}, {"vgpu", QString::number(CONFS->vgpu)},
            {"amono", QString::number(CONFS->amono)}, {"aamp", QString::number(CONFS->aamp)},
            {"vquality", QString::number(CONFS->vquality)}, {"csize", QString::number(CONFS->csize)},
            {"asample", CONFS->asample},
            {"arate", QString::number(CONFS->arate)}, {"dlfrom", QString::number(CONFS->dlfrom)},
            {"psize", QString::number(CONFS->psize)}};
        QCOMPARE(members.value(key), QString::fromLatin1(value));
    }

    // "Auto" is stored as the number 0 and not as its text. Another rate is chosen first because
    // "Auto" is the starting item, and selecting it right away would change nothing.
    void autoRateWritesZero()
    {
        page->rate->setCurrentText("22050");
        QCOMPARE(stored("arate"), QByteArray("22050"));
        page->rate->setCurrentText("Auto");
        QCOMPARE(stored("arate"), QByteArray("0"));
        QCOMPARE(CONFS->arate, 0);
    }

    // Loads values that differ from the defaults and checks that the controls show them. Filling
    // the boxes must not look like a user's change: with "Farsi" stored, a page that reacted to
    // its own setup would open the restart question, which the count of dialogs would reveal.
    void storedValuesShown()
    {
        build({{"pcont", "0"}, {"ppause", "1"}, {"vlow", "1"}, {"vgpu", "1"}, {"amono", "1"}, {"aamp", "1"},
               {"vquality", "3"}, {"csize", "2"}, {"asample", "Int32"}, {"arate", "11025"}, {"pcache", "37"},
               {"plang", "Farsi"}, {"psize", "125"}});
        QVERIFY(!page->pcont->isChecked());
        for (QCheckBox *box : {page->ppause, page->vlow, page->vgpu, page->amono, page->aamp})
            QVERIFY2(box->isChecked(), qPrintable(box->text()));
        // Stored qualities count from 1, so 3 checks the third button, quality[2].
        QVERIFY(page->quality[2]->isChecked());
        QVERIFY(!page->quality[0]->isChecked());
        QVERIFY(page->captionSize[2]->isChecked());
        QVERIFY(!page->captionSize[1]->isChecked());
        QCOMPARE(page->sample->currentText(), QString("Int32"));
        QCOMPARE(page->rate->currentText(), QString("11025"));
        QCOMPARE(page->language->currentText(), QString("Farsi"));
        QCOMPARE(page->size->currentText(), QString("125 %"));
        QCOMPARE(page->buffer->value(), 37);
        QCOMPARE(page->bufferLabel->text(), QString("Buffer 37MB"));
        // Building writes nothing.
        QCOMPARE(dialogs(page.get()).size(), 0);
        QCOMPARE(stored("vquality"), QByteArray("3"));
    }

    // A stored value that the box does not offer leaves it on its first item and is not rewritten.
    void unknownStoredValues_data()
    {
        // Each value is well formed but missing from its box, such as a size of 175 where 100,
        // 125, 150 and 200 are offered.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("language") << "plang" << QByteArray("Klingon");
        QTest::newRow("device") << "adevice" << QByteArray("Unplugged Headset");
        QTest::newRow("sample type") << "asample" << QByteArray("Int64");
        QTest::newRow("sample rate") << "arate" << QByteArray("12345");
        QTest::newRow("interface size") << "psize" << QByteArray("175");
    }
    void unknownStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        build({{key, value}});
        const QMap<QString, QComboBox *> boxes = {
            {"plang", page->language}, {"adevice", page->device}, {"asample", page->sample}, {"arate", page->rate},
            {"psize", page->size}};
        QComboBox *box = boxes.value(key);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(stored(key), value);
        // For the language row the box shows English while another name is stored, and that
        // difference alone must not open the restart question.
        QCOMPARE(dialogs(page.get()).size(), 0);
    }

    // "Till" offers the hours from one after the start up to 24, and a stored end outside that
    // range is moved into it and stored again. With 22 and 6 the choices are 23 and 24, so 6
    // becomes 23; with 20 and 99 the end becomes 24. A start that is not offered, such as 30,
    // counts as "Off", and then neither stored value is touched.
    void nightDownloadAtBuild_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("till");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("tillItems");
        QTest::addColumn<QString>("tillShown");
        QTest::addColumn<QByteArray>("tillStored");
        QTest::addColumn<int>("listFrom");
        QTest::addColumn<int>("listTill");

        QTest::newRow("off") << QByteArray("-1") << QByteArray("5") << "Off" << QStringList{"Off"} << "Off"
                             << QByteArray("5") << -1 << 5;
        QTest::newRow("22 with a stored 6") << QByteArray("22") << QByteArray("6") << "22" << hours(23, 24) << "23"
                                            << QByteArray("23") << 22 << 23;
        QTest::newRow("2 till 6") << QByteArray("2") << QByteArray("6") << "2" << hours(3, 24) << "6"
                                  << QByteArray("6") << 2 << 6;
        QTest::newRow("23 till midnight") << QByteArray("23") << QByteArray("24") << "23" << hours(24, 24) << "24"
                                          << QByteArray("24") << 23 << 24;
        QTest::newRow("0 without an end") << QByteArray("0") << QByteArray("0") << "0" << hours(1, 24) << "1"
                                          << QByteArray("1") << 0 << 1;
        QTest::newRow("start not offered") << QByteArray("30") << QByteArray("6") << "Off" << QStringList{"Off"}
                                           << "Off" << QByteArray("6") << -1 << 6;
        QTest::newRow("damaged end") << QByteArray("20") << QByteArray("99") << "20" << hours(21, 24) << "24"
                                     << QByteArray("24") << 20 << 24;
    }
    void nightDownloadAtBuild()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, till);
        QFETCH(QString, shown);
        QFETCH(QStringList, tillItems);
        QFETCH(QString, tillShown);
        QFETCH(QByteArray, tillStored);
        QFETCH(int, listFrom);
        QFETCH(int, listTill);
        build({{"dlfrom", from}, {"dltill", till}});
        QCOMPARE(page->from->currentText(), shown);
        QCOMPARE(items(page->till), tillItems);
        QCOMPARE(page->till->currentText(), tillShown);
        QCOMPARE(page->till->isEnabled(), listFrom != -1);
        QCOMPARE(stored("dltill"), tillStored);
        QCOMPARE(stored("dlfrom"), from);
        QCOMPARE(page->start, listFrom);
        QCOMPARE(queue->From(), listFrom);
        // The end hour has no meaning without a start, so the rows that are "Off" carry a listTill
        // that is not compared.
        if (listFrom != -1)
            QCOMPARE(queue->Till(), listTill);
        QCOMPARE(offLabel()->isVisibleTo(downloads.get()), listFrom == -1);
        QCOMPARE(pauseButton()->isVisibleTo(downloads.get()), listFrom != -1);
        // -1 stands for no timer at all. With a window set, the queue has one running towards the
        // next change, even while the window is closed.
        QCOMPARE(queue->WindowTimerMs() >= 0, listFrom != -1);
    }

    // Goes through the same rules by changing the boxes on a live page. After each step the stored
    // keys, the items of "Till" and the queue must agree without a rebuild.
    void nightDownloadChanges()
    {
        build({{"dltill", "6"}});
        QVERIFY(!page->till->isEnabled());
        QCOMPARE(queue->From(), -1);

        // The stored end of 6 is not later than 22, so it becomes 23, the first hour offered, and
        // is written at once.
        page->from->setCurrentText("22");
        QCOMPARE(stored("dlfrom"), QByteArray("22"));
        QCOMPARE(stored("dltill"), QByteArray("23"));
        QCOMPARE(items(page->till), hours(23, 24));
        QCOMPARE(page->till->currentText(), QString("23"));
        QVERIFY(page->till->isEnabled());
        QCOMPARE(queue->From(), 22);
        QCOMPARE(queue->Till(), 23);
        QVERIFY(queue->WindowTimerMs() >= 0);
        QVERIFY(!offLabel()->isVisibleTo(downloads.get()));

        page->till->setCurrentText("24");
        QCOMPARE(stored("dltill"), QByteArray("24"));
        QCOMPARE(CONFS->dltill, 24);
        QCOMPARE(queue->From(), 22);
        QCOMPARE(queue->Till(), 24);

        // "Off" keeps the end hour and disables "Till".
        page->from->setCurrentText("Off");
        QCOMPARE(stored("dlfrom"), QByteArray("-1"));
        QCOMPARE(stored("dltill"), QByteArray("24"));
        QVERIFY(!page->till->isEnabled());
        QCOMPARE(page->start, -1);
        QCOMPARE(queue->From(), -1);
        QCOMPARE(queue->WindowTimerMs(), -1);
        QVERIFY(offLabel()->isVisibleTo(downloads.get()));
        QVERIFY(!pauseButton()->isVisibleTo(downloads.get()));

        // An hour again: the stored end follows it when it is later.
        page->from->setCurrentText("3");
        QCOMPARE(items(page->till), hours(4, 24));
        QCOMPARE(page->till->currentText(), QString("24"));
        page->till->setCurrentText("5");
        QCOMPARE(queue->Till(), 5);
        // 5 is not later than 9, so the end moves to 10. The step before kept 24 because that is
        // later than 3.
        page->from->setCurrentText("9");
        QCOMPARE(page->till->currentText(), QString("10"));
        QCOMPARE(stored("dltill"), QByteArray("10"));
        QCOMPARE(queue->From(), 9);
        QCOMPARE(queue->Till(), 10);
    }

    // The label follows each move of the slider, but the key and CONFS wait for the release, so a
    // drag causes one write and not one for every value passed.
    void bufferWrittenOnRelease()
    {
        build({{"pcache", "2"}});
        WSlider *slider = page->buffer;
        const int w = slider->width();
        const int y = slider->height() / 2;
        QVERIFY(w > 100);
        mouse(slider, QEvent::MouseButtonPress, QPoint(w / 4, y), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(slider->isSliderDown());
        const int pressed = slider->value();
        // A press on the groove takes the slider to that point at once. The bounds are wide
        // because the exact value depends on the widget's width, so the test goes on with the
        // value it reads.
        QVERIFY(pressed > 10 && pressed < 40);
        QCOMPARE(page->bufferLabel->text(), QString("Buffer %1MB").arg(pressed));
        QCOMPARE(stored("pcache"), QByteArray("2"));
        mouse(slider, QEvent::MouseMove, QPoint(3 * w / 4, y), Qt::NoButton, Qt::LeftButton);
        const int dragged = slider->value();
        QVERIFY(dragged > 60 && dragged < 90);
        QCOMPARE(page->bufferLabel->text(), QString("Buffer %1MB").arg(dragged));
        QCOMPARE(stored("pcache"), QByteArray("2"));
        QCOMPARE(CONFS->pcache, 2);
        mouse(slider, QEvent::MouseButtonRelease, QPoint(3 * w / 4, y), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(stored("pcache"), QByteArray::number(dragged));
        QCOMPARE(CONFS->pcache, dragged);

        // The wheel, which has no release, scrolls the page and leaves the value alone.
        const int scrolled = page->scroll->verticalScrollBar()->value();
        // A delta of -120 is one notch towards the user, which scrolls the page down. The scroll
        // bar's position is taken just before, as proof that the page got the event.
        QWheelEvent wheel(QPointF(w / 2, y), slider->mapToGlobal(QPoint(w / 2, y)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        QCOMPARE(slider->value(), dragged);
        QCOMPARE(page->bufferLabel->text(), QString("Buffer %1MB").arg(dragged));
        QVERIFY(page->scroll->verticalScrollBar()->value() > scrolled);
    }

    // The page by keyboard alone, in the skin's style: Tab visits every control in the
    // form's order (Shift+Tab goes back), the focused control wears the accent frame, Space
    // toggles, the arrows move the buffer slider (stored when the key is released), Return
    // presses Reset Database, and its question is answered with Escape (Cancel) and keys.
    void byKeysAlone()
    {
        // The style sheet applies to the whole application. Clearing it in a destructor also
        // covers the early return of a failed check, which would otherwise leave the skin on for
        // the tests that follow.
        struct Skin
        {
            Skin() { qApp->setStyleSheet(Theme::StyleSheet()); }
            ~Skin() { qApp->setStyleSheet(QString()); }
        } skin;
        build({{"pcache", "2"}});
        // Keyboard focus takes effect in the active window, so the page has to be active before
        // any key is sent.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));

        // Maps widgets to readable names, so that a wrong Tab order fails with a list of names
        // instead of pointers. The buttons of a radio group share one name, because Tab may stop
        // at any of them.
        const QList<QPair<QWidget *, QString>> named = {
            {page->back, "back"},       {page->help, "help"},     {page->language, "language"},
            {page->size, "size"},
            {page->pcont, "pcont"},     {page->ppause, "ppause"}, {page->from, "from"},
            {page->till, "till"},       {page->buffer, "buffer"}, {page->vlow, "vlow"},
            {page->vgpu, "vgpu"},       {page->quality[0], "quality"}, {page->quality[1], "quality"},
            {page->quality[2], "quality"}, {page->captionSize[0], "csize"}, {page->captionSize[1], "csize"},
            {page->captionSize[2], "csize"}, {page->device, "device"}, {page->sample, "sample"},
            {page->rate, "rate"},       {page->amono, "amono"},   {page->aamp, "aamp"},
            {page->resetButton, "reset"}};
        auto nameOf = [&](QWidget *w) {
            for (const auto &n : named)
                if (n.first == w)
                    return n.second;
            return w ? QString("other ") + w->metaObject()->className() : QString("none");
        };
        // From the last control, Tab goes round the page and back to it.
        page->resetButton->setFocus(Qt::TabFocusReason);
        QStringList visited;
        // The limit ends the loop when the focus gets stuck and never comes round to "reset".
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << nameOf(QApplication::focusWidget());
            if (visited.last() == "reset")
                break;
        }
        // "Till" is off while "From" is; the radio buttons take Tab as one stop.
        QCOMPARE(visited, QStringList({"back", "help", "language", "size", "pcont", "ppause", "from", "buffer", "vlow",
                                       "vgpu", "quality", "csize", "device", "sample", "rate", "amono", "aamp",
                                       "reset"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), page->aamp);

        // The focus frame, in the accent colour, on a check box and on a box.
        for (QWidget *w : {static_cast<QWidget *>(page->aamp), static_cast<QWidget *>(page->rate)}) {
            w->setFocus(Qt::TabFocusReason);
            reveal(w);
            QTRY_VERIFY(w->hasFocus());
            // The middle of the top pixel row lies on the frame and clear of text and corners.
            const QImage picture = w->grab().toImage();
            QCOMPARE(QColor(picture.pixel(w->width() / 2, 0)).name(), QString("#0f8a69"));
        }
        // Moves the focus elsewhere and looks at the same pixel again, which shows that the accent
        // colour comes from the focus and is not always there.
        page->pcont->setFocus(Qt::TabFocusReason);
        const QImage unfocused = page->aamp->grab().toImage();
        QVERIFY(QColor(unfocused.pixel(page->aamp->width() / 2, 0)).name() != QString("#0f8a69"));

        // Space toggles the focused check box, and the change is stored.
        QVERIFY(page->pcont->isChecked());
        QTest::keyClick(page->pcont, Qt::Key_Space);
        QVERIFY(!page->pcont->isChecked());
        QCOMPARE(stored("pcont"), QByteArray("0"));

        // The arrows move the slider; the value is stored when the key is released.
        page->buffer->setFocus(Qt::TabFocusReason);
        // Press and release are sent separately, so that the state between them can be checked:
        // the slider and label show 3 while 2 is still stored.
        QTest::keyPress(page->buffer, Qt::Key_Up);
        QCOMPARE(page->buffer->value(), 3);
        QCOMPARE(page->bufferLabel->text(), QString("Buffer 3MB"));
        QCOMPARE(stored("pcache"), QByteArray("2"));
        QTest::keyRelease(page->buffer, Qt::Key_Up);
        QCOMPARE(stored("pcache"), QByteArray("3"));
        QCOMPARE(CONFS->pcache, 3);

        // Return presses Reset Database; Escape answers its question like Cancel.
        page->resetButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->resetButton, Qt::Key_Return);
        QList<WDialog *> shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QVERIFY(QTest::qWaitForWindowActive(shown[0]));
        // The focus starts on Cancel, so a second Return pressed by habit does not reset the
        // database.
        QCOMPARE(shown[0]->focusWidget(), dialogButton(shown[0], "Cancel"));
        QTest::keyClick(shown[0]->focusWidget(), Qt::Key_Escape);
        // The dialog may close a little after the key, so the count is polled.
        QTRY_COMPARE(dialogs(page.get()).size(), 0);
        QCOMPARE(resets, 0);
        // The dialog was the active window. The page has to become active again before its button
        // can take keys.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        page->resetButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->resetButton, Qt::Key_Space);
        shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QVERIFY(QTest::qWaitForWindowActive(shown[0]));
        QTest::keyClick(shown[0]->focusWidget(), Qt::Key_Tab);
        QCOMPARE(shown[0]->focusWidget(), dialogButton(shown[0], "Reset DB"));
        QTest::keyClick(shown[0]->focusWidget(), Qt::Key_Return);
        QCOMPARE(resets, 1);
        QCOMPARE(restarts, 0);
    }

    // The choice is stored before the question is answered, so "Later" keeps the new language and
    // just puts off the restart. Changing back to English is a change as well and asks again.
    void languageChangeOffersRestart()
    {
        page->language->setCurrentText("Farsi");
        QCOMPARE(stored("plang"), QByteArray("Farsi"));
        QCOMPARE(CONFS->plang, QString("Farsi"));
        QList<WDialog *> shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0]->isModal());
        QCOMPARE(dialogButtons(shown[0]), QStringList({"Later", "Restart"}));
        QCOMPARE(dialogText(shown[0]), QString("<div>Language Change Restart.</div>"));
        QTest::mouseClick(dialogButton(shown[0], "Later"), Qt::LeftButton);
        QTRY_COMPARE(dialogs(page.get()).size(), 0);
        QCOMPARE(restarts, 0);

        page->language->setCurrentText("English");
        QCOMPARE(stored("plang"), QByteArray("English"));
        shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QTest::mouseClick(dialogButton(shown[0], "Restart"), Qt::LeftButton);
        // The click reaches the counter through the page's RestartAsked signal. `resets` stays 0,
        // which shows that the two dialogs do not share an action.
        QCOMPARE(restarts, 1);
        QCOMPARE(resets, 0);
    }

    // The reset callback must run after the confirming button alone: Cancel leaves the count at 0,
    // and the second question, answered with "Reset DB", brings it to 1.
    void resetAsksFirst()
    {
        reveal(page->resetButton);
        QTest::mouseClick(page->resetButton, Qt::LeftButton);
        QList<WDialog *> shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dialogButtons(shown[0]), QStringList({"Cancel", "Reset DB"}));
        QCOMPARE(dialogText(shown[0]), QString("<div>Reset Database?</div>"));
        QTest::mouseClick(dialogButton(shown[0], "Cancel"), Qt::LeftButton);
        QCOMPARE(resets, 0);
        QTest::mouseClick(page->resetButton, Qt::LeftButton);
        shown = dialogs(page.get());
        QCOMPARE(shown.size(), 1);
        QTest::mouseClick(dialogButton(shown[0], "Reset DB"), Qt::LeftButton);
        QCOMPARE(resets, 1);
        QCOMPARE(restarts, 0);
    }

    void helpOpensTheSettingsPage()
    {
        UrlRecorder recorder;
        // Sends https addresses to the recorder instead of a browser. The handler is removed
        // before the recorder goes out of scope.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QCOMPARE(page->help->toolTip(), QString("Settings Help"));
        QCOMPARE(page->help->size(), QSize(30, 30));
        QTest::mouseClick(page->help, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl("https://www.lumora.example/en/player/help/setting")});
    }

    void downloadListIcons()
    {
        // Inside the window the pause button shows the "on" icons, outside the plain ones.
        const int hour = QTime::currentTime().hour();
        auto icon = [this] { return pauseButton()->icon().pixmap(18, 18).toImage(); };
        auto file = [](const char *name) { return QIcon(QString(":/img/%1.svg").arg(name)).pixmap(18, 18).toImage(); };
        // In the first second or the last two of an hour the clock could leave the window between
        // two checks, so the test is skipped there.
        if (QTime::currentTime() < QTime(hour, 0, 1) || QTime::currentTime() > QTime(hour, 59, 58))
            QSKIP("too close to the hour's edge for a stable window");
        queue->Set(hour, hour + 1);
        QVERIFY(queue->InWindow());
        QVERIFY(queue->WindowTimerMs() > 1000);
        // The window ends with the current hour, so at most an hour is left; the extra second
        // allows for rounding.
        QVERIFY(queue->WindowTimerMs() <= 3600 * 1000 + 1000);
        QCOMPARE(icon(), file("pause_on"));
        QTest::mouseClick(pauseButton(), Qt::LeftButton);
        QVERIFY(queue->Paused());
        QCOMPARE(icon(), file("play_on"));

        // Picks an hour in the other half of the day, so that the window cannot contain the
        // present: at 9 it runs from 20 to 21, at 15 from 1 to 2.
        const int other = hour < 12 ? 20 : 1;
        queue->Set(other, other + 1);
        QVERIFY(!queue->InWindow());
        // The pause set inside the window is still on after the hours change. The icon keeps its
        // "play" shape and just loses the "on" look.
        QCOMPARE(icon(), file("play"));
        QTest::mouseClick(pauseButton(), Qt::LeftButton);
        QVERIFY(!queue->Paused());
        QCOMPARE(icon(), file("pause"));

        queue->Set(-1, 5);
        QVERIFY(!queue->InWindow());
        QCOMPARE(queue->WindowTimerMs(), -1);
    }
};

// Output devices of a private sound server appear in the device box, and choosing one stores it.
class TestSettingsDevices : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;
    // Runs as a child process in the foreground, so that the test can stop it at the end.
    QProcess server;

private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, so machines without the sound server still run the
        // other tests.
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
            QSKIP("pulseaudio is not installed");
        // Both variables must be set before the first audio call, since the back end connects
        // once. The temporary directory keeps this server apart from one the user may be running.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + runtime.path() + "/pulse/native"));
        server.setProgram("pulseaudio");
        // "-n" leaves out the default start script, so just the modules named here are loaded. The
        // null sink is an output without hardware, and its name is what the device box must show.
        server.setArguments({"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n", "-L",
                             "module-null-sink sink_name=lumora_settings_sink", "-L",
                             "module-native-protocol-unix", "-L", "module-always-sink"});
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        QVERIFY(server.waitForStarted());
        // A started process is not yet a listening one. The socket file shows that the server can
        // take connections, and ten seconds allow for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime.path() + "/pulse/native"), 10000);
        QApplication::setApplicationName("Lumora");
    }

    void cleanupTestCase()
    {
        // Asks the server to end and kills it if it is still there after five seconds. A server
        // that was not started is left alone.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
    }

    void devicesOfTheDefaultBackEnd()
    {
        testutil::DataHome home;
        QVERIFY(Database::Prepare());
        CONFS = new Configs;
        CONFS->Load();
        QStringList expected{"Default Output Device"};
        // Builds the expected list from Qt's own enumeration, so other devices on the machine do
        // not break the test. Just the realm "default" counts, which keeps out entries of other
        // audio back ends.
        for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
            if (info.realm() == "default")
                expected << info.deviceName();
        // Without this check the comparison could pass with no device at all, when both lists hold
        // nothing but the default entry.
        QVERIFY2(expected.contains("lumora_settings_sink"), qPrintable(expected.join(", ")));
        {
            // The inner block ends the page and its queue before CONFS is loaded again and later
            // deleted.
            DownloadQueue downloads;
            SSettings page(&downloads, nullptr);
            QCOMPARE(items(page.device), expected);
            QCOMPARE(page.device->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
            page.device->setCurrentText("lumora_settings_sink");
            QCOMPARE(stored("adevice"), QByteArray("lumora_settings_sink"));
            QCOMPARE(CONFS->adevice, QString("lumora_settings_sink"));
            // The first item is stored by its text like any other, so going back to the default
            // replaces the sink's name.
            page.device->setCurrentIndex(0);
            QCOMPARE(stored("adevice"), QByteArray("Default Output Device"));
        }
        // A stored device is shown again by the next page.
        store("adevice", "lumora_settings_sink");
        // store() writes to the database directly, so CONFS has to be loaded again before the next
        // page reads it.
        CONFS->Load();
        {
            DownloadQueue downloads;
            SSettings page(&downloads, nullptr);
            QCOMPARE(page.device->currentText(), QString("lumora_settings_sink"));
        }
        // Clears up by hand what TestSettings leaves to cleanup(): its init() starts from a new
        // database and connection.
        delete CONFS;
        CONFS = nullptr;
        Database::Remove();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The results are joined with OR, so a failure in either class makes the exit code non-zero,
    // and a clean second run does not hide a failed first one.
    int status = 0;
    // The sound server's devices first: the audio back end connects once per process.
    {
        TestSettingsDevices devices;
        status |= QTest::qExec(&devices, argc, argv);
    }
    {
        // Starts after the device tests' object is gone, and with it the private sound server.
        TestSettings settings;
        status |= QTest::qExec(&settings, argc, argv);
    }
    return status;
}

#include "tst_settings.moc"
