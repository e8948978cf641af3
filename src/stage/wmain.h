#pragma once

#include "library/coursedesc.h"
#include "viewmath.h"

#include <QDir>
#include <QString>
#include <QVector>
#include <QWidget>

struct AVFrame;
class BButton;
class MError;
class MExam;
class MImage;
class MLoad;
class MText;
class MVideo;
class CourseService;
class CourseSession;
class ReportQueue;
class WExam;
class WFoot;
class WHead;
class WCaptions;
class WLogo;

// The main area: the video surface and, stacked over it, the views of the other
// subsystems, the logo screen and the two bars. The window steers it through the Show…
// methods and follows the user's requests through its signals. Interface thread only.
class WMain : public QWidget
{
    Q_OBJECT

public:
    explicit WMain(QWidget *parent);

    // What the foot bar and the surface show of a media item once it is open.
    struct MediaShown
    {
        QString title;
        int duration = 0;  // seconds
        QVector<CourseDesc::Chapter> chapters;
        bool audio = false;
        QString image;     // shown while an audio item plays; "" the course image
        int width = 0, height = 0;  // of the picture; 0 × 0 without video
    };

    void Init();
    void HideAll();
    void ShowLogo();
    void ShowCourseImage();
    void ShowText(const QString &name, const QString &text);
    void ShowExam(WExam *exam);
    void ShowError(int code, int detail, const QString &text);
    void ShowMedia(const MediaShown &media);
    void ShowPosition(int seconds);
    // The caption of the moment; "" shows none.
    void ShowCaption(const QString &text);
    // The caption tracks of the item (their names) and the one shown (-1 none): the foot bar's
    // captions button shows while there are tracks, and its menu lists Off, them, Transcript.
    void SetCaptionTracks(const QStringList &names, int shown);
    // What the captions menu offers besides the tracks (CaptionChosen's values).
    static constexpr int CaptionsOff = -1;
    static constexpr int TranscriptEntry = -2;
    void ShowFetched(int seconds);
    void ShowPlaying(bool playing);
    // Speed setting 0…30 on the label ("1.0x").
    void ShowRate(int value);
    // Moves the volume or speed slider to `value` (its signal is sent only on a change).
    void SetGain(int value);
    void SetRate(int value);
    // One step of the volume or speed slider, as its keys do.
    void StepGain(bool up);
    void StepRate(bool up);
    void ShowWindowState(Qt::WindowStates states);
    void ShowPinned(bool pinned);
    // What the exam view works with (see MExam::Attach).
    void AttachExam(CourseService *service, ReportQueue *reports, CourseSession *course);
    // Where the exam view finds the course's images.
    void SetExamFolder(const QDir &folder);
    // The course's image folder and picture (the logo of the course), shown now when `show`.
    void SetCourseImage(const QDir &folder, const QString &image, bool show = true);
    // The exam view runs an exam.
    bool ExamRunning() const;
    // The video's picture is shown at width × height (its shape, for the letterbox).
    void SetShape(int width, int height);
    // The application ends: a running exam ends as by its clock (MExam::TimeUpNow).
    void EndExam();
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
    bool GpuSurface() const;
    void Relayout() { layoutChildren(); }

    // What the view shows, for the window and for tests; the parts stay the view's own.
    bool Initialised() const { return initialised; }
    bool Narrow() const { return narrow; }
    bool SideShown() const { return sideShown; }
    int Volume() const;
    MExam *Exam() const { return exam; }
    MError *Overlay() const { return error; }
    MText *Text() const { return text; }
    WFoot *Foot() const { return foot; }
    WHead *Head() const { return head; }
    WCaptions *Captions() const { return captions; }
    WLogo *Logo() const { return logo; }
    BButton *Toggle() const { return toggle; }

signals:
    // The exam view's exam ended (its End button, its clock, the application ending).
    void ExamEnded();
    void PlayClicked();
    void SeekAsked(int seconds);
    void GainAsked(int value);
    void RateAsked(int value);
    void SideClicked();
    // An entry of the captions menu: a track's index, CaptionsOff or TranscriptEntry.
    void CaptionChosen(int entry);
    // The error overlay's buttons.
    void RetryClicked();
    void RedownloadClicked();
    void ExamClicked();
    // The head bar's window buttons.
    void PinClicked();
    void MinimizeClicked();
    void MaximizeClicked();
    void NormalClicked();
    void FullClicked();
    void CloseClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void placeCaptions();
    void captionMenu();

    bool initialised = false;
    bool narrow = false;
    bool sideShown = true;
    bool started = false;  // a media item shows: the foot bar may show
    bool pictureShown = false;  // the item shows a video picture (not an image)
    int videoWidth = 1280;
    int videoHeight = 720;
    ViewMath::AutoHide idle;
    QString courseImage;
    MVideo *video = nullptr;     // the video surface, owned as a child widget
    int surfaceKey = -1;         // vgpu, vhwd and vquality the surface was built with

    MImage *image = nullptr;
    MLoad *load = nullptr;
    MExam *exam = nullptr;
    MText *text = nullptr;
    BButton *toggle = nullptr;
    MError *error = nullptr;
    WFoot *foot = nullptr;
    WLogo *logo = nullptr;
    WHead *head = nullptr;
    WCaptions *captions = nullptr;
    QStringList captionNames;
    int captionShown = -1;
};
