/*
 * Builds the bar with the times, title, chapter, seek slider and buttons, and keeps it in step
 * with playback. Playing is called with the position in seconds and updates the slider, the time
 * label and the chapter label. Its members are public: WMain connects to the buttons and sliders
 * and refills `chapters` for each media item, resetting `chapterShown` with it.
 */
#include "wfoot.h"

#include "ltime.h"
#include "wgain.h"
#include "widgets/bbutton.h"
#include "wrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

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
    // Without tracking, valueChanged comes when the handle is let go and not at every step of a
    // drag, so one drag leads to one seek.
    seek->setTracking(false);
    seek->chapters = &chapters;
    seek->setAccessibleName(tr("Playback Position"));
    connect(seek, &QSlider::sliderPressed, this, [this] { dragging = true; });
    connect(seek, &QSlider::sliderReleased, this, [this] { dragging = false; });
    layout->addWidget(seek);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(0);
    controls->setContentsMargins(0, 0, 0, 0);
    play = new BButton(QStringLiteral("play"), tr("Play/Pause"), 20, 42, 0, 0, this);
    SetPlaying(false);
    gain = new WGain(this);
    rate = new WRate(this);
    captions = new BButton(QStringLiteral("cc"), tr("Captions"), 22, 42, 0, 0, this);
    captions->hide();
    side = new BButton(QStringLiteral("side_on"), tr("Open Sidebar"), 22, 42, 0, 0, this);
    controls->addWidget(play);
    controls->addWidget(gain);
    controls->addStretch();
    controls->addWidget(rate);
    controls->addSpacing(5);
    controls->addWidget(captions);
    controls->addWidget(side);
    layout->addLayout(controls);
}

void WFoot::SetPlaying(bool playing)
{
    play->SetIcon(playing ? QStringLiteral("pause") : QStringLiteral("play"));
    // A screen reader says what a press does, as the icon shows it.
    play->setAccessibleName(playing ? tr("Pause") : tr("Play"));
}

void WFoot::Playing(int seconds)
{
    // While the user holds the handle, playback must not pull it away.
    if (!dragging) {
        // WMain takes valueChanged of this slider as a request to seek; unblocked, each position
        // update would ask for a seek.
        const QSignalBlocker block(seek);
        seek->setValue(seconds);
    }
    time->Playing(seconds);

    int found = -1;
    // Needs the chapters sorted by start, as the loop stops at the first later one: with starts 0,
    // 60 and 200, second 75 gives chapter 1. An empty list, or a time before the first start,
    // gives -1 and hides the label.
    for (int i = 0; i < chapters.size() && chapters[i].start <= seconds; ++i)
        found = i;
    if (found < 0) {
        chapter->hide();
        chapterShown = -1;
    } else if (found != chapterShown) {
        chapterShown = found;
        // The leading U+200E is a left-to-right mark, which keeps the line's direction even if the
        // name begins with right-to-left letters.
        chapter->setText(QChar(0x200E) + chapter->fontMetrics().elidedText(chapters[found].name, Qt::ElideRight, 300));
        chapter->show();
    }
}
