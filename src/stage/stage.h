#pragma once

#include "service/updatereply.h"
#include "stagecover.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QPair>
#include <QPointer>

class CaptionTracks;
class CourseSession;
class QJsonArray;
class QJsonObject;
class PlaybackSession;
class QTimer;
class STranscript;
class TextClock;
class WContent;
class WExam;
class WMain;
class WMedia;
class WSide;

// The owner of the main area: what it shows (a text, an exam or a media item of the course
// page), the starts and stops of that content (media through the playback session, exams
// through the exam view), the error pairs and notices on the overlay and its buttons (Retry,
// Redownload, Go to Exam), the course image, and the player view's controls (play, seek,
// volume, speed). It steers the view (WMain) through its intents and never reaches into its
// children.
//
// One rule (StageCover) guards everything that may cover the stage: while an exam runs,
// nothing hides its view; an error pair or a notice arriving meanwhile waits and is shown once
// the exam ends, the course image is kept for later, and other contents are refused with
// "Exam Active.".
//
// Interface thread only.
class Stage : public QObject
{
    Q_OBJECT

public:
    Stage(WMain *view, PlaybackSession *playback, CourseSession *course, QObject *parent);

    // Shows or plays a content of the course page (a media item through the playback session).
    void Start(WContent *item);
    // "Continue": starts the item like Start, resuming where it stopped even when resuming
    // is off in the settings.
    void Continue(WContent *item);
    // A place found in the captions: starts the media item like Start, from `second` instead
    // of its resume point; the item playing already seeks there.
    void StartAt(WContent *item, int second);
    enum class View { Keep, CourseImage };
    // Ends what is shown: Keep leaves the main area as it is, else the course image shows;
    // `quitting` also stops the playback threads.
    void Stop(View view, bool quitting);
    // Stops the item when it is the one playing and deletes both of its media files
    // (FilesRemoving first).
    void Remove(WMedia *item);

    // The content shown or played; null when none.
    WContent *Current() const;
    // The prerequisite exam of the content refused last, or the exam shown.
    WExam *ExamToGo() const;
    // An exam runs (the view's, or the exam in focus).
    bool ExamRunning() const;
    // ExamRunning, after telling the user ("Exam Active.").
    bool ExamActive();

    // What may cover the stage (see StageCover): an error pair, the update check's notice,
    // the logo, the course image (its folder and name).
    void ShowError(int code, int detail, const QString &text);
    void ShowUpdate(UpdateReply::Outcome outcome);
    void ShowLogo();
    void SetCourseImage(const QDir &folder, const QString &image);
    // A course is being opened: the loading overlay until it is.
    void Opening();
    // The course opened (its description's info and data): the exam view's image folder, the
    // course image once it is in its folder (SurfaceWanted follows), the other images.
    void CourseOpened(const QJsonObject &info, const QJsonArray &data);
    // The application ends: a running exam ends as by its clock.
    void EndExam();

    // The side bar's requests for the main area (a content opened, "Continue", a file to
    // delete, the logo for another page) and the progress it shows.
    void Follow(WSide *side);
    // A second passed: the bars hide after a while of no activity while something plays.
    void Idle();
    // The window gained or lost the focus (playback may pause, setting "ppause").
    void WindowActive(bool active);

    void Rate(int value);
    void Gain(int value);
    void Jump(int seconds);

    // Captions of the item that plays (see CaptionTracks): C cycles off, each track, off.
    void CycleCaptions();
    // The transcript page (made by the window, shown in the side bar): T shows it, T again or
    // its back button returns to the course page.
    void AttachTranscript(STranscript *page, WSide *side);
    void ToggleTranscript();
    CaptionTracks *Captions() const { return captions; }

signals:
    // The side bar is to show (an error pair) or to go (a build that may no longer be used).
    void SideWanted(bool shown);
    // The files of media `mid` of course (lid, cid) are about to be deleted (connect
    // directly: the download worker lets go of them before they are).
    void FilesRemoving(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid);
    // The text shown has been open for its time.
    void TextDone(const QByteArray &id);
    // A media item is about to start: the video surface is to match the settings (connect
    // directly; the window may have to be made again for it).
    void SurfaceWanted();

protected:
    // The player view's size: the decoder's scaler target follows it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewResized();
    void started(const QByteArray &mediaId, int width, int height, int duration);
    void failed(int code, int detail, const QString &text);
    void examEnded();
    // The tracks or their cues changed: the menu, the caption and the transcript follow.
    void captionsChanged();
    // The time heard moved on: the caption and the transcript's mark follow.
    void captionTick();
    // Shows the cover now, or leaves it waiting (StageCover); returns whether it was shown.
    bool cover(const StageCover::Cover &what);

    WMain *view;
    PlaybackSession *playback;
    CourseSession *course;
    TextClock *textClock;         // how long the text shown has been open; child of this
    StageCover covers;            // what waits for a running exam to end
    QPointer<WContent> current;   // the item shown or played
    QPointer<WExam> examToGo;     // the prerequisite exam of the last refused item
    QPointer<WMedia> media;       // the media item last started; kept after it stops (Retry, Redownload)
    bool resumeNext = false;      // the start under way comes from "Continue"
    int startNext = -1;           // the start under way plays from this second (StartAt); -1 none
    CaptionTracks *captions;      // child of this
    QTimer *captionClock;         // runs while a caption or the transcript follows the time
    STranscript *transcript = nullptr;
    WSide *side = nullptr;
    QPair<int, int> transcriptShows{-1, -2};  // the item run and track the transcript's rows are of
    static constexpr int CaptionTickMs = 100;
};
