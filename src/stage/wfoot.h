#pragma once

#include "widgets/wslider.h"

#include <QFrame>
#include <QList>

class BButton;
class LTime;
class QLabel;
class WGain;
class WRate;

// The foot bar: information row, seek bar and transport controls.
class WFoot : public QFrame
{
    Q_OBJECT

public:
    explicit WFoot(QWidget *parent);
    void Playing(int seconds);
    void SetPlaying(bool playing);

    LTime *time;
    QLabel *title;
    QLabel *chapter;
    WSlider *seek;
    BButton *play;
    WGain *gain;
    WRate *rate;
    BButton *captions;  // shown while the item lists caption tracks
    BButton *side;
    QList<WSlider::Chapter> chapters;  // of the current item, in seconds
    int chapterShown = -1;
    bool dragging = false;
};
