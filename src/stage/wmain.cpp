/*
 * Stacks the views of the stage, switches between them and passes on what the bars' buttons and
 * sliders ask for. The constructor makes only the logo and the head bar; Init makes the other
 * fixed children and must run before the Show methods, which use them directly. Switching to a
 * text, an exam or an error starts with HideAll, which clears `started`; ShowMedia sets it, and
 * the foot bar and captions depend on it. layoutChildren places everything and ends with the
 * captions, whose place follows from the video's shape and the foot bar.
 */
#include "wmain.h"

#include "exams/mexam.h"
#include "library/rows.h"
#include "library/wexam.h"
#include "ltime.h"
#include "mimage.h"
#include "mtext.h"
#include "mvideo.h"
#include "mvideoc.h"
#include "mvideog.h"
#include "wcaptions.h"
#include "wfoot.h"
#include "wgain.h"
#include "whead.h"
#include "widgets/bbutton.h"
#include "widgets/focusring.h"
#include "widgets/merror.h"
#include "widgets/mload.h"
#include "wlogo.h"
#include "wrate.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

extern "C" {
#include <libavutil/frame.h>
}

WMain::WMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main"));
    setMinimumSize(250, 197);
    setAttribute(Qt::WA_Hover);
    // The player view takes the keyboard focus (Tab, a click, Escape from elsewhere) and
    // leaves every key it does not use to the window, which holds the player's keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Player"));
    FocusRing::Attach(this);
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
    connect(exam, &MExam::Ended, this, &WMain::ExamEnded);
    toggle = new BButton(QStringLiteral("side_on"), tr("Toggle Sidebar"), 22, 34, 0, 0, this);
    toggle->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.4); border-radius: 3px"));
    toggle->hide();
    error = new MError(this);
    captions = new WCaptions(this);
    foot = new WFoot(this);
    // Children made later lie above earlier ones, so the logo and the head bar from the
    // constructor are raised again, the head bar last to stay on top.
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
    connect(foot->captions, &QPushButton::clicked, this, &WMain::captionMenu);
    connect(toggle, &QPushButton::clicked, this, &WMain::SideClicked);
    connect(error->retry, &QPushButton::clicked, this, &WMain::RetryClicked);
    connect(error->redownload, &QPushButton::clicked, this, &WMain::RedownloadClicked);
    connect(error->exam, &QPushButton::clicked, this, &WMain::ExamClicked);
    // Set before the calls below, because layoutChildren places only the logo and the head bar
    // until then.
    initialised = true;
    HideAll();
    SideIcons();
    layoutChildren();
}

void WMain::HideAll()
{
    // From here on Controls keeps the foot bar hidden and ShowCaption passes on empty text, until
    // ShowMedia starts an item.
    started = false;
    captions->SetText(QString());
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

void WMain::SetCourseImage(const QDir &folder, const QString &name, bool show)
{
    image->folder = folder;
    courseImage = name;
    // When not shown, the name and folder are still kept: ShowCourseImage uses them later, and
    // ShowMedia falls back on them for an item with no image of its own.
    if (!show)
        return;
    if (!load->hidden)
        load->Hide();
    image->Show(name);
}

void WMain::AttachExam(CourseService *service, ReportQueue *reports, CourseSession *course)
{
    exam->Attach(service, reports, course);
}

void WMain::SetExamFolder(const QDir &folder) { exam->SetFolder(folder); }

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
    exam->Show(item);
    Controls(true);
}

bool WMain::ExamRunning() const
{
    return exam && exam->Running();
}

void WMain::SetShape(int width, int height)
{
    // An unknown size leaves the last shape in force.
    if (width <= 0 || height <= 0)
        return;
    videoWidth = width;
    videoHeight = height;
    layoutChildren();
}

void WMain::EndExam()
{
    if (exam)
        exam->TimeUpNow();
}

void WMain::ShowError(int code, int detail, const QString &message)
{
    HideAll();
    error->Show(code, detail, message);
}

void WMain::ShowMedia(const MediaShown &m)
{
    started = true;
    if (m.width > 0 && m.height > 0) {
        videoWidth = m.width;
        videoHeight = m.height;
    }
    {
        // A new maximum can clamp the value, and setting 0 can change it; either would go out
        // through SeekAsked as if the user had moved the slider.
        const QSignalBlocker block(foot->seek);
        foot->seek->setMaximum(m.duration);
        foot->seek->setValue(0);
        foot->seek->fetched = 0;
        foot->chapters.clear();
        for (const CourseDesc::Chapter &c : m.chapters)
            foot->chapters.append({c.name, c.time});
        // Forces the label to be written again, since the new item's chapter may have the same
        // number as the one shown before.
        foot->chapterShown = -1;
    }
    foot->title->setText(QChar(0x200E) + foot->title->fontMetrics().elidedText(m.title, Qt::ElideRight, 300));
    foot->title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    foot->chapter->hide();
    foot->time->duration = m.duration;
    foot->time->format = ViewMath::TimeFormat(m.duration);
    foot->time->Playing(0);
    load->Hide();
    image->hide();
    // Sound, or an item without a width, shows an image in place of the video. An item with a
    // picture needs BuildSurface to have run, as `video` is used directly below.
    pictureShown = !(m.audio || m.width <= 0);
    if (!pictureShown)
        image->Show(m.image.isEmpty() ? courseImage : m.image);
    else
        video->Show(m.width, m.height);
    Controls(true);
    // Runs after Controls has shown the foot bar, so the caption is placed above it and with the
    // new item's shape.
    layoutChildren();
}

void WMain::ShowPosition(int seconds) { foot->Playing(seconds); }

void WMain::ShowCaption(const QString &caption)
{
    // A caption that arrives after HideAll, from an item no longer shown, must not appear over the
    // next view.
    captions->SetText(started ? caption : QString());
    placeCaptions();
}

void WMain::SetCaptionTracks(const QStringList &names, int shown)
{
    captionNames = names;
    captionShown = shown;
    // `shown` is an index into `names`, and a negative one means captions are off; the button
    // exists for the user only while there are tracks to choose from.
    foot->captions->setVisible(!names.isEmpty());
    foot->captions->SetIcon(shown >= 0 ? QStringLiteral("cc_on") : QStringLiteral("cc"));
    foot->captions->setAccessibleDescription(shown >= 0 ? names.value(shown) : tr("Captions Off"));
}

void WMain::captionMenu()
{
    QMenu menu(this);
    // The entry in force carries a check mark, as the menus of the course page look.
    auto add = [&menu, this](const QString &label, int entry, bool checked) {
        auto *action = new WAction((checked ? QStringLiteral("\u2713 ") : QString()) + label, &menu);
        // The entry number is captured by value, since `add` has returned long before the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, entry] { emit CaptionChosen(entry); });
    };
    add(tr("Captions Off"), CaptionsOff, captionShown < 0);
    for (int i = 0; i < captionNames.size(); ++i)
        add(captionNames[i], i, i == captionShown);
    add(tr("Transcript"), TranscriptEntry, false);
    const QPoint at = foot->captions->mapToGlobal(QPoint(0, 0));
    // Opens the menu upwards: with the button's top at 900 and a menu 120 high, the menu starts at
    // 780.
    menu.exec(at - QPoint(0, menu.sizeHint().height()));
}

void WMain::placeCaptions()
{
    // Nothing is placed while there is no caption, so ShowCaption calls this again after setting a
    // text.
    if (!initialised || captions->Text().isEmpty())
        return;
    // A 1920 x 1080 video in a 1280 x 800 view takes the rectangle at (0, 40) of 1280 x 720, and
    // the caption is laid out in that, clear of the black bands. Without a video the whole view
    // counts as the picture.
    const QRect picture = pictureShown ? ViewMath::Letterbox(width(), height(), videoWidth, videoHeight) : rect();
    captions->DrawOn(pictureShown ? video : nullptr);
    captions->Place(picture, foot->isVisible() ? foot->y() : -1);
}

void WMain::ShowFetched(int seconds)
{
    WSlider *seek = foot->seek;
    // 90 seconds of 120 give 0.75. The result is capped at 1, and a maximum of 0 gives 0 instead
    // of a division by zero.
    seek->fetched = seek->maximum() > 0 ? qMin(1.0, double(seconds) / seek->maximum()) : 0.0;
    seek->update();
}

void WMain::ShowPlaying(bool playing) { foot->SetPlaying(playing); }

void WMain::ShowRate(int value)
{
    // Step 0 reads "0.5x", step 5 "1.0x" and step 10 "1.5x".
    const QString shown = QString::asprintf("%01.1fx", value * 0.1 + 0.5);
    foot->rate->label->setText(shown);
    foot->rate->slider->setAccessibleDescription(shown);  // the slider's own value is a step number
}

int WMain::Volume() const { return foot->gain->slider->value(); }

// Goes through the slider, so a changed value also redraws the volume icon and reaches GainAsked.
void WMain::SetGain(int value) { foot->gain->slider->setValue(value); }

void WMain::SetRate(int value) { foot->rate->slider->setValue(value); }

void WMain::StepGain(bool up)
{
    // Works like an arrow key on the slider, so the step stays within its range.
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

void WMain::Controls(bool show)
{
    if (!initialised)
        return;
    // The bars stay while one of their controls has the keyboard focus.
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (head->isAncestorOf(focused) || foot->isAncestorOf(focused)))
        show = true;
    if (show)
        idle.Activity();
    else if (!idle.Tick())
        return;
    const bool footWas = foot->isVisible();
    // The foot bar needs a started item as well, while the head bar also shows over the logo, a
    // text or an exam.
    foot->setVisible(idle.visible && started);
    // The caption stands above the foot bar, so it moves when the bar comes or goes.
    if (foot->isVisible() != footWas)
        placeCaptions();
    if (head->isVisible() == idle.visible)
        return;
    head->setVisible(idle.visible);
    const bool fullScreen = window()->isFullScreen();
    // The pointer disappears with the bars only in full screen; in a window it stays an arrow.
    setCursor(!idle.visible && fullScreen ? Qt::BlankCursor : Qt::ArrowCursor);
}

void WMain::Paint(AVFrame *frame)
{
    if (video)
        video->Paint(frame);
    else
        av_frame_free(&frame);
    // A frame has arrived, so the loading display gives way to the picture.
    if (!load->hidden)
        load->Hide();
}

void WMain::Loading(double fraction, const QString &status)
{
    logo->hide();
    error->hide();
    // A fraction of 1 or more means loading is over and hides the display.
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

// Only stores the flag; the icons follow at the next SideIcons, for instance through SetSideShown.
void WMain::SetNarrow(bool value) { narrow = value; }

void WMain::SetSideShown(bool value)
{
    sideShown = value;
    // The buttons that carry the icon do not exist before Init, which calls SideIcons itself.
    if (initialised)
        SideIcons();
}

void WMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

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
        const QRect r = ViewMath::Letterbox(w, h, videoWidth, videoHeight);
        video->Size(r.topLeft(), r.size());
    }
    for (QWidget *view : {static_cast<QWidget *>(load), static_cast<QWidget *>(exam), static_cast<QWidget *>(text),
                          static_cast<QWidget *>(image), static_cast<QWidget *>(error)})
        if (view)
            view->setGeometry(0, 0, w, h);
    toggle->move(w - 48, h - 48);
    foot->setGeometry(0, h - foot->height(), w, foot->height());
    // Must come after the foot bar has moved, because its top limits where the caption may stand.
    placeCaptions();
}

void WMain::BuildSurface(bool vgpu, bool vhwd, int vquality)
{
    // Packs the three settings into one number to compare: true, false and 3 give 1 + 0 + 12 = 13.
    // The surface is rebuilt only if that number differs, and a change of `vhwd` alone is enough.
    const int key = (vgpu ? 1 : 0) | (vhwd ? 2 : 0) | (vquality << 2);
    if (video && key == surfaceKey)
        return;
    // The captions keep a pointer to the surface and call it when they change, so they must let go
    // before it is deleted. layoutChildren below hands them the new one if a caption is showing
    // over a picture.
    if (captions)
        captions->DrawOn(nullptr);
    delete video;
    if (vgpu)
        video = new MVideoG(this, vquality);
    else
        video = new MVideoC(this);
    // A new child starts on top of its siblings; the surface belongs beneath the bars, captions
    // and other views.
    video->widget()->lower();
    surfaceKey = key;
    layoutChildren();
}
