/*
 * Builds the player's main view: a stack of pages (logo, image, text, exam, error, video) with a
 * head bar above and a control bar below that hide when idle. WMain's constructor makes only the
 * logo and head; Init must run before the pages or the foot are used, and BuildSurface separately
 * creates or replaces the video surface. The text, exam, error and course image pages start from
 * HideAll and then reveal one view, while ShowMedia sets `started`, which lets the foot appear.
 * Slider and button actions go out through WMain's members, and the playback state comes back
 * through the Show and Set methods. Children are placed by hand in layoutChildren.
 */
#include "wmain.h"

#include "app/edition.h"
#include "exams/mexam.h"
#include "library/wcontent.h"
#include "library/mimage.h"
#include "library/mtext.h"
#include "mvideo.h"
#include "widgets/bbutton.h"
#include "widgets/merror.h"
#include "widgets/svgiconengine.h"
#include "widgets/wload.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

extern "C" {
#include <libavutil/frame.h>
}

LTime::LTime(QWidget *parent) : QLabel(QStringLiteral("00:00:00"), parent)
{
    setFixedSize(110, 18);
    setStyleSheet(QStringLiteral("font-size: 14px"));
}

// Keeps the position so that a click can redraw the text at once in the other mode. The text also
// depends on duration and format, which must be set before this call.
void LTime::Playing(int seconds)
{
    position = seconds;
    setText(ViewMath::TimeText(position, duration, remaining, format));
}

void LTime::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    remaining = !remaining;
    Playing(position);
}

// Collapsed, the widget is 42 pixels wide and shows only the button; hovering widens it to make
// room for the slider. The icon's SVG source is read once here and redrawn by Change for each new
// value.
WGain::WGain(QWidget *parent) : QWidget(parent)
{
    setFixedSize(42, 42);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mute = new BButton(QStringLiteral("volume"), tr("Mute/Unmute"), 24, 42, 0, 0, this);
    slider = new WSlider(0, 100, 50, this);
    slider->setFixedHeight(28);
    slider->hide();
    layout->addWidget(mute);
    layout->addWidget(slider);
    QFile file(QStringLiteral(":/img/volume.svg"));
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll();
    connect(mute, &QPushButton::clicked, this, &WGain::Toggle);
    connect(slider, &QSlider::valueChanged, this, &WGain::Change);
    // The slider was created at 50 before the connection, so no signal draws the first icon. This
    // call does, and it needs svg loaded first.
    Change(slider->value());
}

// The earlier level is not remembered: from 80, one click gives 0 and the next gives 50.
void WGain::Toggle() { slider->setValue(slider->value() > 0 ? 0 : 50); }

void WGain::Change(int value)
{
    // QIcon takes ownership of the engine, so the one from the previous value goes with the old
    // icon.
    mute->setIcon(QIcon(new SVGIconEngine(ViewMath::VolumeSvg(svg, value))));
}

void WGain::enterEvent(QEvent *event)
{
    setFixedWidth(170);
    slider->show();
    QWidget::enterEvent(event);
}

void WGain::leaveEvent(QEvent *event)
{
    slider->hide();
    setFixedWidth(42);
    // Handles queued events, among them the layout and repaint for the narrower width, before this
    // handler returns. Other handlers can therefore run in the middle of it.
    QCoreApplication::processEvents();
    QWidget::leaveEvent(event);
}

WRate::WRate(QWidget *parent) : QWidget(parent)
{
    setFixedSize(36, 40);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(0);
    // The values are tenths above 0.5: 0 stands for 0.5x, the initial 5 for 1.0x and 35 for 4.0x.
    // ShowRate holds the same formula, so change both together.
    slider = new WSlider(0, 35, 5, this);
    slider->hide();
    label = new QLabel(QStringLiteral("1.0x"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                                        "padding: 2px 3px; font-weight: bold"));
    label->setFixedSize(36, 16);
    layout->addWidget(slider);
    layout->addWidget(label);
}

void WRate::enterEvent(QEvent *event)
{
    setFixedWidth(170);
    slider->show();
    QWidget::enterEvent(event);
}

void WRate::leaveEvent(QEvent *event)
{
    slider->hide();
    setFixedWidth(36);
    QCoreApplication::processEvents();
    QWidget::leaveEvent(event);
}

WHead::WHead(QWidget *parent) : QFrame(parent)
{
    // The style sheet below selects by this name, which keeps the gradient off the bar's child
    // widgets.
    setObjectName(QStringLiteral("HEAD"));
    setFixedHeight(70);
    setStyleSheet(QStringLiteral("#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0.8), stop: 1 rgba(0, 0, 0, 0));}"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(18, 15, 15, 23);

    title = new QPushButton(QIcon(QStringLiteral(":/skin/icon")), QString::fromLatin1(Edition::Name), this);
    title->setFlat(true);
    title->setIconSize(QSize(32, 32));
    title->setStyleSheet(QStringLiteral("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;"));
    title->setCursor(Qt::PointingHandCursor);
    title->setFocusPolicy(Qt::NoFocus);
    connect(title, &QPushButton::clicked, this, [] {
        const QString host = Edition::webHost();
        // Drops the first label of the host, so a.b.c opens b.c; a host without a dot is used
        // whole.
        const int dot = host.indexOf(QLatin1Char('.'));
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + (dot >= 0 ? host.mid(dot + 1) : host)));
    });
    layout->addWidget(title);
    layout->addStretch();

    // Each call appends to the layout, so the order of the calls below is the order on screen,
    // left to right.
    auto button = [&](const char *icon, const QString &tip) {
        auto *b = new BButton(QString::fromLatin1(icon), tip, 16, 26, 0, 0, this);
        layout->addWidget(b);
        return b;
    };
    pin = button("pin", tr("Always on Top"));
    min = button("min", tr("Minimize"));
    max = button("max", tr("Maximize"));
    norm = button("norm", tr("Normalize"));
    full = button("full", tr("Full Screen"));
    close = button("close", tr("Exit"));
    norm->hide();
}

// A normal window offers max and full, a maximised one norm and full, a full-screen one norm and
// max.
void WHead::State(Qt::WindowStates states)
{
    norm->setVisible(states & (Qt::WindowMaximized | Qt::WindowFullScreen));
    max->setVisible(!(states & Qt::WindowMaximized));
    full->setVisible(!(states & Qt::WindowFullScreen));
}

WFoot::WFoot(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(125);
    setStyleSheet(QStringLiteral("WFoot {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0), stop: 1 rgba(0, 0, 0, 0.8));}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addStretch();

    auto *info = new QHBoxLayout;
    info->setContentsMargins(10, 0, 10, 5);
    time = new LTime(this);
    info->addWidget(time, 0, Qt::AlignBottom);
    auto *names = new QVBoxLayout;
    title = new QLabel(this);
    chapter = new QLabel(this);
    chapter->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold"));
    chapter->hide();
    names->addWidget(title);
    names->addWidget(chapter);
    info->addLayout(names);
    layout->addLayout(info);

    seek = new WSlider(0, 0, 0, this);
    seek->fetched = 0;
    // Without tracking, valueChanged comes when the handle is released and not for every pixel of
    // a drag, so one drag asks for one seek.
    seek->setTracking(false);
    // The slider gets a pointer to this list, not a copy; ShowMedia therefore refills the same
    // list in place.
    seek->chapters = &chapters;
    // While this is set, Playing leaves the handle alone, so playback does not pull it away from
    // the mouse.
    connect(seek, &QSlider::sliderPressed, this, [this] { dragging = true; });
    connect(seek, &QSlider::sliderReleased, this, [this] { dragging = false; });
    layout->addWidget(seek);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(0);
    controls->setContentsMargins(0, 0, 0, 0);
    play = new BButton(QStringLiteral("play"), tr("Play/Pause"), 20, 42, 0, 0, this);
    gain = new WGain(this);
    rate = new WRate(this);
    side = new BButton(QStringLiteral("side_on"), tr("Open Sidebar"), 22, 42, 0, 0, this);
    controls->addWidget(play);
    controls->addWidget(gain);
    controls->addStretch();
    controls->addWidget(rate);
    controls->addSpacing(5);
    controls->addWidget(side);
    layout->addLayout(controls);
}

void WFoot::SetPlaying(bool playing) { play->SetIcon(playing ? QStringLiteral("pause") : QStringLiteral("play")); }

void WFoot::Playing(int seconds)
{
    if (!dragging) {
        // valueChanged is wired to SeekAsked: without the blocker every progress update would
        // count as a seek by the user.
        const QSignalBlocker block(seek);
        seek->setValue(seconds);
    }
    time->Playing(seconds);

    int found = -1;
    // Finds the last chapter that has begun, which needs the list sorted by start. With starts 0,
    // 60 and 180, second 75 gives index 1.
    for (int i = 0; i < chapters.size() && chapters[i].start <= seconds; ++i)
        found = i;
    // Reached with no chapters or before the first one starts. Resetting chapterShown makes the
    // label refresh when a chapter is entered again.
    if (found < 0) {
        chapter->hide();
        chapterShown = -1;
    } else if (found != chapterShown) {
        chapterShown = found;
        // The leading U+200E, the left-to-right mark, keeps the label's direction fixed even when
        // a name begins in a right-to-left script. Names are cut to 300 pixels.
        chapter->setText(QChar(0x200E) + chapter->fontMetrics().elidedText(chapters[found].name, Qt::ElideRight, 300));
        chapter->show();
    }
}

WLogo::WLogo(QWidget *parent) : QWidget(parent)
{
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #000"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(150, 150));
    picture->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(Edition::Version), this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    layout->addStretch();
    layout->addWidget(picture);
    layout->addSpacing(10);
    layout->addWidget(version);
    layout->addStretch();
}

WMain::WMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main"));
    setMinimumSize(250, 197);
    setAttribute(Qt::WA_Hover);
    // The logo and the head bar exist from the start, so that the window shows them
    // before the slower parts of its construction.
    logo = new WLogo(this);
    head = new WHead(this);
}

void WMain::Init()
{
    image = new MImage(this);
    load = new MLoad(this);
    text = new MText(this);
    exam = new MExam(this);
    toggle = new BButton(QStringLiteral("side_on"), tr("Toggle Sidebar"), 22, 34, 0, 0, this);
    toggle->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.4); border-radius: 3px"));
    toggle->hide();
    error = new MError(this);
    foot = new WFoot(this);
    // Widgets created later stack above earlier siblings, so the logo and head, made in the
    // constructor, must be raised again, the head last to stay on top.
    logo->raise();
    head->raise();

    connect(head->pin, &QPushButton::clicked, this, &WMain::PinClicked);
    connect(head->min, &QPushButton::clicked, this, &WMain::MinimizeClicked);
    connect(head->max, &QPushButton::clicked, this, &WMain::MaximizeClicked);
    connect(head->norm, &QPushButton::clicked, this, &WMain::NormalClicked);
    connect(head->full, &QPushButton::clicked, this, &WMain::FullClicked);
    connect(head->close, &QPushButton::clicked, this, &WMain::CloseClicked);
    connect(foot->play, &QPushButton::clicked, this, &WMain::PlayClicked);
    connect(foot->seek, &QSlider::valueChanged, this, &WMain::SeekAsked);
    connect(foot->gain->slider, &QSlider::valueChanged, this, &WMain::GainAsked);
    connect(foot->rate->slider, &QSlider::valueChanged, this, &WMain::RateAsked);
    connect(foot->side, &QPushButton::clicked, this, &WMain::SideClicked);
    connect(toggle, &QPushButton::clicked, this, &WMain::SideClicked);
    connect(error->retry, &QPushButton::clicked, this, &WMain::RetryClicked);
    connect(error->redownload, &QPushButton::clicked, this, &WMain::RedownloadClicked);
    connect(error->exam, &QPushButton::clicked, this, &WMain::ExamClicked);
    // Set only once all children exist, and before layoutChildren, which otherwise returns before
    // placing the pages and the foot.
    initialised = true;
    HideAll();
    SideIcons();
    layoutChildren();
}

// The logo is not hidden here. It was raised above the pages and covers them until Loading hides
// it.
void WMain::HideAll()
{
    // With this false, Controls keeps the foot hidden even while the head bar is shown.
    started = false;
    load->Hide();
    error->hide();
    if (exam)
        exam->hide();
    text->hide();
    image->hide();
    foot->hide();
    toggle->hide();
    if (video)
        video->Show(0, 0);
}

void WMain::ShowLogo()
{
    HideAll();
    logo->show();
}

void WMain::ShowCourseImage()
{
    HideAll();
    image->Show(courseImage);
}

// Also remembers the name, as ShowMedia falls back to it for media without a picture of their own.
void WMain::SetCourseImage(const QDir &folder, const QString &name)
{
    if (!load->hidden)
        load->Hide();
    image->folder = folder;
    courseImage = name;
    image->Show(name);
}

void WMain::ShowText(const QString &name, const QString &body)
{
    HideAll();
    toggle->show();
    text->Show(name, body);
    Controls(true);
}

void WMain::ShowExam(WExam *item)
{
    HideAll();
    toggle->show();
    // The cast relies on Init having stored an MExam in this pointer.
    static_cast<MExam *>(exam)->Show(item);
    Controls(true);
}

// A missing page, or a page with no exam loaded, counts as not running.
bool WMain::ExamRunning() const
{
    auto *view = static_cast<MExam *>(exam);
    return view && view->exam && view->exam->running;
}

void WMain::ShowError(int code, int detail, const QString &message)
{
    HideAll();
    error->Show(code, detail, message);
}

void WMain::ShowMedia(const MediaShown &m)
{
    started = true;
    // Media without a picture size keep the previous dimensions, so the letterbox in
    // layoutChildren never works from zeros taken from here.
    if (m.width > 0 && m.height > 0) {
        videoWidth = m.width;
        videoHeight = m.height;
    }
    {
        // Both a smaller maximum and the reset to 0 can change the value, which would go out
        // through SeekAsked. The braces end the blocking as soon as the slider is set up.
        const QSignalBlocker block(foot->seek);
        foot->seek->setMaximum(m.duration);
        foot->seek->setValue(0);
        foot->seek->fetched = 0;
        foot->chapters.clear();
        for (const CourseDesc::Chapter &c : m.chapters)
            foot->chapters.append({c.name, c.time});
        // The new media may start in the same chapter index as the old; without the reset Playing
        // would keep the old name.
        foot->chapterShown = -1;
    }
    foot->title->setText(QChar(0x200E) + foot->title->fontMetrics().elidedText(m.title, Qt::ElideRight, 300));
    foot->title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    foot->chapter->hide();
    foot->time->duration = m.duration;
    foot->time->format = ViewMath::TimeFormat(m.duration);
    // Comes after duration and format, since the text is built from both.
    foot->time->Playing(0);
    load->Hide();
    image->hide();
    // Audio, or media with no width, shows its own image if it has one, else the course image.
    if (m.audio || m.width <= 0)
        image->Show(m.image.isEmpty() ? courseImage : m.image);
    else
        video->Show(m.width, m.height);
    Controls(true);
    // The video rectangle depends on the dimensions stored above, so it is computed again even
    // though the window has not changed size.
    layoutChildren();
}

void WMain::ShowPosition(int seconds) { foot->Playing(seconds); }

void WMain::ShowFetched(int seconds)
{
    WSlider *seek = foot->seek;
    // A fraction from 0 to 1: 30 of 120 seconds gives 0.25. An unknown length, with a maximum of
    // 0, gives 0 and avoids the division.
    seek->fetched = seek->maximum() > 0 ? qMin(1.0, double(seconds) / seek->maximum()) : 0.0;
    seek->update();
}

void WMain::ShowPlaying(bool playing) { foot->SetPlaying(playing); }

// Only the label changes here; the slider does not update it by itself, so the applied rate has to
// be reported back through this call.
void WMain::ShowRate(int value) { foot->rate->label->setText(QString::asprintf("%01.1fx", value * 0.1 + 0.5)); }

// Moving the slider emits valueChanged, so a new value also redraws the icon and reaches
// GainAsked; an unchanged one emits nothing.
void WMain::SetGain(int value) { foot->gain->slider->setValue(value); }

void WMain::SetRate(int value) { foot->rate->slider->setValue(value); }

void WMain::StepGain(bool up)
{
    // triggerAction moves by the slider's single step and stops at the ends of its range, so no
    // check is needed here.
    foot->gain->slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void WMain::StepRate(bool up)
{
    foot->rate->slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void WMain::ShowWindowState(Qt::WindowStates states)
{
    head->State(states);
    Controls(true);
}

void WMain::ShowPinned(bool pinned) { head->pin->SetIcon(pinned ? QStringLiteral("pin_on") : QStringLiteral("pin")); }

bool WMain::GpuSurface() const { return video && video->gpu(); }

// With show true the call counts as user activity and brings the bars back. With false it is a
// periodic check that goes on only when Tick returns true.
void WMain::Controls(bool show)
{
    if (!initialised)
        return;
    if (show)
        idle.Activity();
    else if (!idle.Tick())
        return;
    // Runs before the early return below because `started` can change while the head stays
    // visible, as when ShowMedia follows HideAll.
    foot->setVisible(idle.visible && started);
    if (head->isVisible() == idle.visible)
        return;
    head->setVisible(idle.visible);
    const bool fullScreen = window()->isFullScreen();
    // The pointer disappears only in full screen with the bars hidden; in a window it stays
    // visible.
    setCursor(!idle.visible && fullScreen ? Qt::BlankCursor : Qt::ArrowCursor);
}

// Takes over the frame: it passes to the surface, or is freed here when there is none, so the
// caller must not use it afterwards.
void WMain::Paint(AVFrame *frame)
{
    if (video)
        video->Paint(frame);
    else
        av_frame_free(&frame);
    // The first picture to arrive ends the loading display.
    if (!load->hidden)
        load->Hide();
}

void WMain::Loading(double fraction, const QString &status)
{
    logo->hide();
    error->hide();
    // A fraction of 1 or more means finished and hides the display.
    if (fraction < 1)
        load->Show(fraction, status);
    else if (!load->hidden)
        load->Hide();
}

void WMain::SideIcons()
{
    const QString name = !sideShown ? QStringLiteral("side") : narrow ? QStringLiteral("side_on_v")
                                                                      : QStringLiteral("side_on");
    toggle->SetIcon(name);
    foot->side->SetIcon(name);
}

// Only stores the value; the icons follow at the next SideIcons, so call this before SetSideShown.
void WMain::SetNarrow(bool value) { narrow = value; }

void WMain::SetSideShown(bool value)
{
    sideShown = value;
    if (initialised)
        SideIcons();
}

void WMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Can run from a resize before Init, when only the logo and head exist; the check on initialised
// keeps it from touching the rest.
void WMain::layoutChildren()
{
    const int w = width(), h = height();
    if (logo)
        logo->setGeometry(0, 0, w, h);
    if (head)
        head->setGeometry(0, 0, w, head->height());
    if (!initialised)
        return;
    if (video) {
        // Only the video gets the letterboxed rectangle; the other pages fill the whole area.
        const QRect r = ViewMath::Letterbox(w, h, videoWidth, videoHeight);
        video->Size(r.topLeft(), r.size());
    }
    for (QWidget *view : {static_cast<QWidget *>(load), exam, static_cast<QWidget *>(text),
                          static_cast<QWidget *>(image), static_cast<QWidget *>(error)})
        if (view)
            view->setGeometry(0, 0, w, h);
    toggle->move(w - 48, h - 48);
    // The foot overlays the bottom of the page: in a window 600 high, its fixed 125 pixels start
    // at 475.
    foot->setGeometry(0, h - foot->height(), w, foot->height());
}

void WMain::BuildSurface(bool vgpu, bool vhwd, int vquality)
{
    // Packs the settings into one number: bit 0 is vgpu, bit 1 vhwd, and vquality sits above them,
    // so vgpu alone with quality 3 gives 1 + 12 = 13. Any difference rebuilds the surface, even
    // vhwd, which neither constructor receives.
    const int key = (vgpu ? 1 : 0) | (vhwd ? 2 : 0) | (vquality << 2);
    if (video && key == surfaceKey)
        return;
    delete video;
    if (vgpu)
        video = new MVideoG(this, vquality);
    else
        video = new MVideoC(this);
    surface = video->widget();
    // A new child starts on top of its siblings; without this the surface would cover the pages
    // and both bars.
    surface->lower();
    surfaceKey = key;
    // Gives the new surface its place now, without waiting for the next resize.
    layoutChildren();
}
