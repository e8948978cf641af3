#include "ssettings.h"

#include "core/configs.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/interfacesize.h"
#include "downloads/downloadqueue.h"
#include "service/links.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"
#include "widgets/wslider.h"

#include <QAudioDeviceInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <algorithm>
#include <functional>
#include <iterator>

std::function<void()> SSettings::reset = &Configs::Reset;

namespace {

const QString Off = QStringLiteral("Off");
const QString Auto = QStringLiteral("Auto");

// Selects `text` when the box offers it; otherwise the box stays on its first item.
void select(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Output devices of the default audio back end, in the system's order.
QStringList outputDevices()
{
    QStringList names;
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        if (info.realm() == QLatin1String("default"))
            names << info.deviceName();
    return names;
}

} // namespace

SSettings::SSettings(DownloadQueue *downloads, QWidget *parent) : WPane(tr("Settings"), parent), downloads(downloads)
{
    help = new BButton(QStringLiteral("help"), tr("Settings Help"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(help);
    // By keyboard alone: Tab reaches the head's buttons and every control of the form
    // (in this order), Return or Space presses a focused button. Only Tab gives the head's
    // buttons and the slider the focus, so that a click leaves the player's keys alone.
    for (QPushButton *button : {static_cast<QPushButton *>(back), static_cast<QPushButton *>(help)}) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(true);
    }
    connect(help, &QPushButton::clicked, this, [] { Links::Open(Links::SettingsHelp(domain)); });

    form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // A row whose label and field do not fit side by side in the side bar's width (the quality
    // choices, long labels in some languages) puts its field under the label; otherwise the
    // form grows wider than the side bar, which cuts off the right edge of every row.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setContentsMargins(15, 15, 15, 15);
    form->setHorizontalSpacing(15);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignLeft);

    bool first = true;
    auto section = [this, &first](const QString &text) {
        auto *label = new QLabel(text, content);
        label->setObjectName(QStringLiteral("sect"));
        label->setContentsMargins(0, first ? 0 : 15, 0, 5);
        first = false;
        form->addRow(label);
    };
    auto combo = [this](const QStringList &items) {
        auto *box = new QComboBox(content);
        box->addItems(items);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->setLayoutDirection(Qt::LeftToRight);
        return box;
    };
    // A row of three radio buttons (one Tab stop); `chosen(i)` runs when button i is turned on.
    auto choices = [this](const QString &label, const QString (&names)[3], int checked, QRadioButton *(&buttons)[3],
                          std::function<void(int)> chosen) {
        auto *group = new QGroupBox(content);
        group->setFlat(true);
        auto *row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(25);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QRadioButton(names[i], group);
            buttons[i]->setChecked(checked == i);
            connect(buttons[i], &QRadioButton::toggled, this, [i, chosen](bool on) {
                if (on)
                    chosen(i);
            });
            row->addWidget(buttons[i]);
        }
        row->addStretch();
        form->addRow(label, group);
    };
    auto check = [this](const QString &text, bool checked, const char *key, auto member) {
        auto *box = new QCheckBox(text, content);
        box->setChecked(checked);
        connect(box, &QCheckBox::toggled, this, [key, member](bool on) {
            CONFS->*member = on;
            CONFS->Update(QString::fromLatin1(key), int(on));
        });
        form->addRow(box);
        return box;
    };

    section(tr("General Settings"));
    language = combo(Edition::offeredLanguages());
    select(language, CONFS->plang);
    connect(language, &QComboBox::currentTextChanged, this, &SSettings::LanguageChanged);
    form->addRow(tr("Language"), language);
    QStringList sizes;
    for (int percent : InterfaceSize::Choices)
        sizes << QStringLiteral("%1 %").arg(percent);
    size = combo(sizes);
    size->setCurrentIndex(std::max(0, sizes.indexOf(QStringLiteral("%1 %").arg(CONFS->psize))));
    connect(size, qOverload<int>(&QComboBox::currentIndexChanged), this, [](int index) {
        if (index < 0 || index >= int(std::size(InterfaceSize::Choices)))
            return;
        CONFS->psize = InterfaceSize::Choices[index];
        CONFS->Update(QStringLiteral("psize"), CONFS->psize);
    });
    form->addRow(tr("Interface Size"), size);
    sizeNote = new QLabel(tr("Size Next Start."), content);
    sizeNote->setWordWrap(true);
    sizeNote->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);  // the field's whole width
    form->addRow(QString(), sizeNote);
    pcont = check(tr("Continue Playback"), CONFS->pcont, "pcont", &Configs::pcont);
    ppause = check(tr("Pause on Focus Lost"), CONFS->ppause, "ppause", &Configs::ppause);

    section(tr("Night Download"));
    QStringList hours{Off};
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    from = combo(hours);
    till = combo({Off});
    till->setEnabled(false);
    form->addRow(tr("From"), from);
    form->addRow(tr("Till"), till);
    auto *warning = new QLabel(QStringLiteral("<div>") + tr("Dl Warn.") + QStringLiteral("</div>"), content);
    warning->setWordWrap(true);
    form->addRow(warning);
    connect(from, &QComboBox::currentTextChanged, this, &SSettings::FromChanged);
    connect(till, &QComboBox::currentTextChanged, this, &SSettings::TillChanged);
    if (CONFS->dlfrom == -1 || from->findText(QString::number(CONFS->dlfrom)) < 1)
        ApplyOff();
    else
        select(from, QString::number(CONFS->dlfrom));

    section(tr("Network Settings"));
    bufferLabel = new QLabel(tr("Buffer") + QStringLiteral(" %1MB").arg(CONFS->pcache), content);
    // Fixed, so that the slider keeps its place while the number changes; at least 70
    // pixels, and wide enough for the longest text in the interface font.
    bufferLabel->ensurePolished();
    bufferLabel->setFixedWidth(
        std::max(70, bufferLabel->fontMetrics().horizontalAdvance(tr("Buffer") + QStringLiteral(" 99MB")) + 2));
    buffer = new WSlider(1, 99, CONFS->pcache, content);
    connect(buffer, &QSlider::valueChanged, this,
            [this](int value) { bufferLabel->setText(tr("Buffer") + QStringLiteral(" %1MB").arg(value)); });
    connect(buffer, &QSlider::sliderReleased, this, [this] {
        CONFS->pcache = buffer->value();
        CONFS->Update(QStringLiteral("pcache"), CONFS->pcache);
    });
    // The value is stored when the slider is released, or when an arrow key that moved it
    // is released; the wheel, which has no release, scrolls the page instead.
    buffer->setFocusPolicy(Qt::TabFocus);
    buffer->installEventFilter(this);
    form->addRow(bufferLabel, buffer);
    vlow = check(tr("Download Low Complexity File"), CONFS->vlow, "vlow", &Configs::vlow);

    section(tr("Video Settings"));
    vgpu = check(tr("Render Video Using GPU"), CONFS->vgpu, "vgpu", &Configs::vgpu);
    const QString levels[3] = {tr("High"), tr("Medium"), tr("Low")};
    choices(tr("Quality"), levels, CONFS->vquality - 1, quality, [](int i) { CONFS->Quality(i + 1); });
    const QString captionSizes[3] = {tr("Small"), tr("Normal"), tr("Large")};
    choices(tr("Caption Size"), captionSizes, CONFS->csize, captionSize, [](int i) {
        CONFS->csize = i;
        CONFS->Update(QStringLiteral("csize"), i);
    });

    section(tr("Audio Settings"));
    device = combo(QStringList{QStringLiteral("Default Output Device")} + outputDevices());
    // As wide as the form's field column; a long device name is shortened in the closed box
    // and shown whole in its list. (Sized to its contents, the box made the form wider than
    // the side bar, which then cut off the right edge of every row.)
    device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    device->setMinimumContentsLength(12);
    select(device, CONFS->adevice);
    connect(device, &QComboBox::currentTextChanged, this, [](const QString &text) {
        CONFS->adevice = text;
        CONFS->Update(QStringLiteral("adevice"), text);
    });
    form->addRow(tr("Device"), device);
    sample = combo({Auto, QStringLiteral("Float"), QStringLiteral("Int16"), QStringLiteral("Int32"),
                    QStringLiteral("UInt8")});
    select(sample, CONFS->asample);
    connect(sample, &QComboBox::currentTextChanged, this, [](const QString &text) {
        CONFS->asample = text;
        CONFS->Update(QStringLiteral("asample"), text);
    });
    form->addRow(tr("Sample Type"), sample);
    QStringList rates{Auto};
    for (int hz : {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000})
        rates << QString::number(hz);
    rate = combo(rates);
    select(rate, CONFS->arate == 0 ? Auto : QString::number(CONFS->arate));
    connect(rate, &QComboBox::currentTextChanged, this, [](const QString &text) {
        CONFS->arate = text == Auto ? 0 : text.toInt();
        CONFS->Update(QStringLiteral("arate"), CONFS->arate);
    });
    form->addRow(tr("Sample Rate"), rate);
    amono = check(tr("Mono Audio"), CONFS->amono != 0, "amono", &Configs::amono);
    aamp = check(tr("Amplify Audio"), CONFS->aamp != 0, "aamp", &Configs::aamp);

    resetButton = new QPushButton(tr("Reset Database"), content);
    resetButton->setObjectName(QStringLiteral("reset"));
    resetButton->setFlat(true);
    resetButton->setAutoDefault(true);
    connect(resetButton, &QPushButton::clicked, this, &SSettings::ResetClicked);
    form->addRow(resetButton);

    form->setItem(form->rowCount(), QFormLayout::SpanningRole,
                  new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

bool SSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == buffer && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(scroll->verticalScrollBar(), event);
        return true;
    }
    if (watched == buffer && event->type() == QEvent::KeyRelease &&
        !static_cast<QKeyEvent *>(event)->isAutoRepeat() && buffer->value() != CONFS->pcache) {
        CONFS->pcache = buffer->value();
        CONFS->Update(QStringLiteral("pcache"), CONFS->pcache);
    }
    return WPane::eventFilter(watched, event);
}

void SSettings::LanguageChanged(const QString &name)
{
    CONFS->Lang(name);
    auto *dialog = new WDialog(this);
    dialog->Button(tr("Later"));
    dialog->Button(tr("Restart"), [this] { emit RestartAsked(); });
    dialog->Message(tr("Language Change Restart."), true);
}

void SSettings::ApplyOff()
{
    till->setEnabled(false);
    start = -1;
    downloads->Set(-1, CONFS->dltill);
}

void SSettings::FromChanged(const QString &text)
{
    if (text == Off) {
        CONFS->dlfrom = -1;
        CONFS->Update(QStringLiteral("dlfrom"), -1);
        ApplyOff();
        return;
    }
    const int hour = text.toInt();
    CONFS->dlfrom = hour;
    CONFS->Update(QStringLiteral("dlfrom"), hour);
    till->setEnabled(true);
    const QSignalBlocker blocker(till);
    till->clear();
    for (int h = hour + 1; h <= 24; ++h)
        till->addItem(QString::number(h));
    // A stored end beyond midnight can only come from a damaged store.
    const int end = std::min(std::max(CONFS->dltill, hour + 1), 24);
    CONFS->DlTill(end);
    till->setCurrentText(QString::number(end));
    start = hour;
    downloads->Set(hour, end);
}

void SSettings::TillChanged(const QString &text)
{
    CONFS->DlTill(text.toInt());
    downloads->Set(start, CONFS->dltill);
}

void SSettings::ResetClicked()
{
    auto *dialog = new WDialog(this);
    dialog->Button(tr("Cancel"));
    dialog->Button(QStringLiteral("Reset DB"), [] {
        if (reset)
            reset();
    });
    dialog->Message(tr("Reset Database?"), true);
}
