#pragma once

#include <QByteArray>
#include <QDir>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <functional>

class QFontMetrics;
class QGridLayout;
class QJsonArray;
class QSizeGrip;
class QSqlError;
class CourseService;
class CourseSession;
class DownloadQueue;
class Endings;
class QJsonObject;
class PlaybackSession;
class ReportQueue;
class TextClock;
class WContent;
class WExam;
class WMain;
class WMedia;
class WSide;

// The application's only top-level window: the frame that lays out the player view and the
// side bar, creates the subsystems' owners (the playback session among them), wires their
// signals to the views, and handles the window-level input. The operations named after
// the subsystems (Start, Stop, Upload, Course, …) are forwards to their owners.
// Closing hides it, stores speed and volume and quits (start-up destroys it).
// Interface thread only.
class Win : public QFrame
{
    Q_OBJECT

public:
    // How the window is made: Whole, within the constructor; ListFirst (the player's own
    // start), the course list first, the rest right after the list has been painted (at once
    // when there is no list to show).
    enum class Construction { Whole, ListFirst };
    explicit Win(Construction construction = Construction::Whole);
    ~Win() override;

    // False for an error of the no-error type; otherwise shows the database-error
    // dialog over the window (without waiting) and returns true.
    bool DbError(const QSqlError &error);
    void SideTog();
    // The window's close path: refused while an exam runs; otherwise ends what plays (its
    // viewing report is kept for the next start), stores speed and volume and quits the
    // event loop. Returns whether it quit.
    bool Quit();
    // The ending nobody can refuse (a termination signal, logout, the display going): the
    // close path without asking: a running exam ends as by its clock, what plays stops with its
    // report stored for the next start, speed and volume are stored. Quit hides the window and
    // quits the event loop afterwards (main returns 0); Exiting is for a process about to be
    // ended by Qt (the display went), where nothing may process events.
    enum class Ending { Quit, Exiting };
    void End(Ending how);
    // Quit, then a new copy of the program starts (a language change).
    void Restart();

    // Course opening: reads the row, asks the course service for a newer description,
    // builds the course page, fetches missing images and stamps `last`.
    void Course(const QByteArray &lid, const QByteArray &cid);
    // Ends an opening; a non-zero code shows the pair on the error overlay.
    void CourseLoad(int code, int sub, const QString &detail);
    // Makes one image of the open course available in its data folder, then runs `done` once.
    void Image(const QString &name, std::function<void()> done);
    // Makes every image that `items` names available (fire and forget).
    void Images(const QJsonArray &items);
    // The 8 bytes of a signed 64-bit number, big-endian (ServiceBody::Number64).
    static QByteArray Num2Buf(qint64 value);

    // Shows or plays a content of the course page (a media item through the playback session).
    void Start(WContent *item);
    // "Continue": starts the item like Start, resuming where it stopped even when resuming
    // is off in the settings.
    void Continue(WContent *item);
    // Ends what is shown: `keepView` leaves the main area as it is (else the course image);
    // `quitting` also stops the playback threads.
    void Stop(bool keepView, bool quitting);
    // Stops the item when it is the one playing and deletes both of its media files.
    void Remove(WMedia *item);
    void Rate(int value);
    void Gain(int value);
    void Jump(int seconds);
    // Whether the decoder has an item open and running.
    bool ItemRunning() const;

    // Report queue: kind < 0 stores a new report of that kind (-1 viewing, -2 exam result)
    // and posts it unless queueOnly; kind >= 0 posts the stored body of row `kind`.
    void Upload(int kind, const QByteArray &payload, bool queueOnly);

    // Exams: true, after telling the user, while an exam runs.
    bool ExamActive();
    // Asks the course service whether exam `id` may start now; `done(networkError, waitSeconds)`
    // runs once when the reply is finished (networkError 0 for a 2xx answer; waitSeconds from
    // its "x-wait" header, 0 when there is none).
    void ExamCheck(const QByteArray &id, std::function<void(int, int)> done);

    // The frame's two parts.
    WMain *Main() const { return main; }
    WSide *Side() const { return side; }
    PlaybackSession *Playback() const { return playback; }
    CourseSession *OpenCourse() const { return course; }
    // Null until the window is complete (Finish).
    DownloadQueue *Downloads() const { return downloads; }
    // The content shown or played; null when none.
    WContent *Current() const;
    // The prerequisite exam of the content refused last, or the exam shown.
    WExam *ExamToGo() const;
    bool Narrow() const { return narrow == 1; }
    bool Dragging() const { return dragging; }
    bool Playing() const;

    // Names are elided to 2300 pixels with these metrics (about 29 average characters).
    static QFontMetrics *fmetrics;


    // The keyboard focus stops of the window in Tab order: the player view, the controls
    // shown on it (head bar buttons first), the side bar's head, its list (one stop: the
    // row that had the focus last) and the rest of its page.
    QVector<QWidget *> FocusStops() const;

protected:
    bool event(QEvent *event) override;
    // Tab and Shift+Tab walk FocusStops, round.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void ConnectPlayback();
    void ConnectSide();
    void ConnectDownloads();
    void CourseOpened(const QJsonObject &info, const QJsonArray &data, const QJsonObject &record);
    // The course page's back button: leaves the open course (refused while an exam runs).
    void Leave();
    void ShowUpdate(int outcome);
    void Started(const QByteArray &mediaId, int width, int height, int duration);
    void Error(int code, int detail, const QString &text);
    void PlayerResized();  // the decoder's scaler target follows the player view's size
    void Relayout();
    // Makes and wires what the window needs besides the course list; sets `built`.
    void Finish();
    // The player view's video surface for the settings; first makes the window again with
    // OpenGL when the GPU surface comes after a start with the painter surface.
    void BuildSurface();
    void closeDown();  // what every ending does once the window may go: stop, store the settings
    void Minimize();
    void TogglePin();
    void FullToggle();

    bool built = false;  // the views are complete: input may reach them
    bool openedByKeys = false;  // the course opening started with the focus in the side bar
    bool pinned = false;
    bool dragging = false;
    int narrow = -1;  // 1 below 651 pixels, 0 from 651, -1 before the first check
    QPoint press;
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    PlaybackSession *playback = nullptr;
    QPointer<WContent> current;   // the item shown or played
    QPointer<WExam> examToGo;     // the prerequisite exam of the last refused item
    QPointer<WMedia> media;       // the media item last started; kept after it stops (Retry, Redownload)
    CourseService *service;  // every course-service exchange; child of this
    ReportQueue *reports;    // the `uploads` table; child of this
    CourseSession *course;   // the open course; child of this
    DownloadQueue *downloads = nullptr;  // the download queue and its worker; child of this, made by Finish
    TextClock *textClock;    // how long the text shown has been open; child of this
    bool resumeNext = false; // the start under way comes from "Continue"
    bool closed = false;     // closeDown ran: nothing is left to store
    Endings *endings;        // termination signals; child of this
};
