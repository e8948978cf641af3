#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPoint>
#include <QVector>

class QFontMetrics;
class QGridLayout;
class QJsonArray;
class QJsonObject;
class QSizeGrip;
class QSqlError;
class CourseService;
class CourseSession;
class CourseFlow;
class DownloadQueue;
class SDownloads;
class SSettings;
class Endings;
class Keys;
class PlaybackSession;
class ReportQueue;
class Stage;
class WContent;
class WExam;
class WMain;
class WMedia;
class WSide;

// The application's only top-level window: the frame. It lays out the player view and the
// side bar, makes the subsystems' owners (the main area's Stage, the playback session, the
// course session, the course service, the report queue, the keys), wires their signals, and
// keeps the window buttons, dragging and the close path. The operations named after the
// subsystems (Start, Stop, Course, …) are forwards to their owners.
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

    // Course opening (CourseFlow): reads the row, asks the course service for a newer
    // description, builds the course page, fetches missing images and stamps `last`.
    void Course(const QByteArray &lid, const QByteArray &cid);
    // Ends an opening; a non-zero code shows the pair on the error overlay.
    void CourseLoad(int code, int sub, const QString &detail);
    // The 8 bytes of a signed 64-bit number, big-endian (ServiceBody::Number64).
    static QByteArray Num2Buf(qint64 value);

    // The main area (Stage): shows or plays a content, "Continue", ends what is shown
    // (`keepView`: the main area stays as it is, else the course image; `quitting` also
    // stops the playback threads), deletes a media item's files.
    void Start(WContent *item);
    void Stop(bool keepView, bool quitting);
    void Remove(WMedia *item);
    // Exams: true, after telling the user, while an exam runs.
    bool ExamActive();

    // The frame's parts and owners.
    WMain *Main() const { return main; }
    WSide *Side() const { return side; }
    Stage *MainArea() const { return stage; }
    Keys *Input() const { return keys; }
    PlaybackSession *Playback() const { return playback; }
    CourseSession *OpenCourse() const { return course; }
    // Null until the window is complete (Finish).
    DownloadQueue *Downloads() const { return downloads; }
    SDownloads *DownloadPage() const { return downloadPage; }
    SSettings *SettingsPage() const { return settingsPage; }
    // The content shown or played; null when none.
    WContent *Current() const;
    // The prerequisite exam of the content refused last, or the exam shown.
    WExam *ExamToGo() const;
    bool Narrow() const { return narrow == 1; }
    bool Dragging() const { return dragging; }
    bool Playing() const;

    // Names are elided to 2300 pixels with these metrics (about 29 average characters).
    static QFontMetrics *fmetrics;

protected:
    bool event(QEvent *event) override;
    // Tab and Shift+Tab walk Keys::FocusStops, round.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowSide(bool shown);
    void Relayout();
    // Makes and wires what the window needs besides the course list; sets `built`.
    void Finish();
    // The player view's video surface for the settings; first makes the window again with
    // OpenGL when the GPU surface comes after a start with the painter surface.
    void BuildSurface();
    void closeDown();  // what every ending does once the window may go: stop, store the settings
    void Minimize();
    void TogglePin();

    bool built = false;  // the views are complete: input may reach them
    bool pinned = false;
    bool dragging = false;
    int narrow = -1;  // 1 below 651 pixels, 0 from 651, -1 before the first check
    QPoint press;
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    PlaybackSession *playback = nullptr;
    Stage *stage = nullptr;  // the main area's content and covers; child of this
    Keys *keys = nullptr;    // the window's keys and focus order; child of this
    CourseFlow *flow;        // opening and leaving a course; child of this
    CourseService *service;  // every course-service exchange; child of this
    ReportQueue *reports;    // the `uploads` table; child of this
    CourseSession *course;   // the open course; child of this
    DownloadQueue *downloads = nullptr;  // the download queue and its worker; child of this, made by Finish
    SDownloads *downloadPage = nullptr;  // the side bar's pages over the queue, made by Finish
    SSettings *settingsPage = nullptr;
    bool closed = false;     // closeDown ran: nothing is left to store
    Endings *endings;        // termination signals; child of this
};
