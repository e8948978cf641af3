#pragma once

#include <QDir>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class BLoad;
class QLabel;
class QTimer;
class WExam;
class WQuestion;
class CourseService;
class CourseSession;
class ReportQueue;

// The exam view of the main area: the exam's head, its Start button and, once started, the
// questions and the clock. The page widget inside the scroll area owns everything of the
// page, both timers included; showing another exam replaces the page. Interface thread only.
// Construction and pages are in mexam.cpp; starting, the clock, the end and the retake
// countdown in examflow.cpp.
class MExam : public QScrollArea
{
    Q_OBJECT

public:
    explicit MExam(QWidget *parent);

    // Shows `exam`: the same exam again only clears the choices; another one gets a new page.
    void Show(WExam *exam);
    // What the view works with: the start checks, the result reports and the open course.
    void Attach(CourseService *service, ReportQueue *reports, CourseSession *course);
    // An exam runs on this view.
    bool Running() const;

    // The exam shown (the course page owns it); null before the first.
    WExam *Exam() const { return exam; }
    // Where the course's images are (set by course opening).
    void SetFolder(const QDir &imageFolder) { folder = imageFolder; }
    // What is left on the running clock, in seconds; the next tick shows it.
    void SetClock(qint64 seconds) { clockSeconds = seconds; }

    // The widgets of the page shown, for reading (the page owns them; the clock is the
    // scroll area's).
    struct Parts
    {
        QPointer<QWidget> page;
        QList<WQuestion *> questions;  // in question order
        QLabel *clock = nullptr;
        QWidget *questionBox = nullptr;
        BLoad *endButton = nullptr;
        BLoad *startButton = nullptr;
        QLabel *serverError = nullptr;
        QLabel *timeUp = nullptr;
        QLabel *result = nullptr;
        QLabel *countdown = nullptr;
    };
    const Parts &Shown() const { return parts; }

    // examflow.cpp
    void StartClicked();
    void Begin();          // the local start
    void End();            // scores, shows and records the attempt
    // The process is ending: a running exam ends as its clock would end it, its result only
    // stored (it is sent at the next start).
    void TimeUpNow();
    void Countdown(qint64 seconds);  // the retake countdown from `seconds`

signals:
    // The running exam ended (End, its clock, TimeUpNow); the result shows.
    void Ended();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<WExam> exam;  // the exam shown; the course page owns it
    QDir folder;           // the course's image folder
    Parts parts;           // of the current page
    QTimer *clockTimer = nullptr;  // of the current page
    QTimer *countTimer = nullptr;
    qint64 clockSeconds = 0;  // left on the clock; the next tick shows it
    qint64 countSeconds = 0;  // left before a retake; the next tick shows it

    void ClockTick();
    void CountTick();
    void ClearChoices();
    CourseService *service = nullptr;  // the start checks
    ReportQueue *reports = nullptr;    // the result reports
    CourseSession *course = nullptr;   // the open course (its key)
    bool ending = false;               // TimeUpNow: results are stored, not sent
};
