#pragma once

#include "viewmath.h"
#include "widgets/wslider.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

struct AVFrame;
class BButton;
class MError;
class MImage;
class MLoad;
class MText;
class MVideo;
class QPushButton;

// The time label under the seek bar: "position/duration" or, after a click,
// "-remaining/duration".
class LTime : public QLabel
{
    Q_OBJECT

public:
    explicit LTime(QWidget *parent);
    void Playing(int seconds);

    int duration = 0;
    int position = 0;
    bool remaining = false;
    QString format = QStringLiteral("mm:ss");

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The volume control: a mute button whose icon follows the level, and a slider that
// appears while the pointer is over it.
class WGain : public QWidget
{
    Q_OBJECT

public:
    explicit WGain(QWidget *parent);
    void Toggle();
    void Change(int value);

    BButton *mute;
    WSlider *slider;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QByteArray svg;
};

// The speed control: a label "1.0x" and a slider that appears while the pointer is over it.
class WRate : public QWidget
{
    Q_OBJECT

public:
    explicit WRate(QWidget *parent);

    WSlider *slider;
    QLabel *label;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The head bar: the title button and the window buttons.
class WHead : public QFrame
{
    Q_OBJECT

public:
    explicit WHead(QWidget *parent);
    // Shows norm, max and full as the window's state asks.
    void State(Qt::WindowStates states);

    QPushButton *title;
    BButton *pin, *min, *max, *norm, *full, *close;
};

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
    BButton *side;
    QList<WSlider::Chapter> chapters;  // of the current item, in seconds
    int chapterShown = -1;
    bool dragging = false;
};

// The logo screen shown when nothing plays.
class WLogo : public QWidget
{
    Q_OBJECT

public:
    explicit WLogo(QWidget *parent);
};

// The main area: the video surface and, stacked over it, the views of the other
// subsystems, the logo screen and the two bars. Interface thread only.
class WMain : public QWidget
{
    Q_OBJECT

public:
    explicit WMain(QWidget *parent);

    void Init();
    void HideAll();
    void Controls(bool show);
    void Paint(AVFrame *frame);
    void Loading(double fraction, const QString &text);
    // Shows the side-bar state on the toggle and foot buttons.
    void SideIcons();
    void SetNarrow(bool value);
    void SetSideShown(bool value);
    // Keeps the video surface while vgpu, vhwd and vquality are those it was built with;
    // otherwise replaces it (MVideoG with vgpu, else MVideoC). Called when a course opens.
    void BuildSurface(bool vgpu, bool vhwd, int vquality);
    void Relayout() { layoutChildren(); }

    bool initialised = false;
    bool narrow = false;
    bool sideShown = true;
    bool started = false;
    int videoWidth = 1280;
    int videoHeight = 720;
    ViewMath::AutoHide idle;
    QString courseImage;
    QWidget *surface = nullptr;  // the video surface's widget (video->widget())
    MVideo *video = nullptr;     // the video surface, owned as a child widget
    int surfaceKey = -1;         // vgpu, vhwd and vquality the surface was built with

    MImage *image = nullptr;
    MLoad *load = nullptr;
    QWidget *exam = nullptr;  // the exam view, set by the exam subsystem
    MText *text = nullptr;
    BButton *toggle = nullptr;
    MError *error = nullptr;
    WFoot *foot = nullptr;
    WLogo *logo = nullptr;
    WHead *head = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
};
