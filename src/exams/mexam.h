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

    QPointer<WExam> exam;  // the exam shown; the course page owns it
    QDir folder;           // the course's image folder, set by course opening
    QList<WQuestion *> questions;  // of the current page, in question order
    QLabel *clock;         // child of the scroll area, not of the page

    // Widgets of the current page (owned by it).
    QPointer<QWidget> page;
    QWidget *questionBox = nullptr;
    BLoad *endButton = nullptr;
    BLoad *startButton = nullptr;
    QLabel *serverError = nullptr;
    QLabel *timeUp = nullptr;
    QLabel *result = nullptr;
    QLabel *countdown = nullptr;
    QTimer *clockTimer = nullptr;
    QTimer *countTimer = nullptr;
    qint64 clockSeconds = 0;  // left on the clock; the next tick shows it
    qint64 countSeconds = 0;  // left before a retake; the next tick shows it

    // examflow.cpp
    void StartClicked();
    void Begin();          // the local start
    void End();            // scores, shows and records the attempt
    // The process is ending: a running exam ends as its clock would end it, its result only
    // stored (it is sent at the next start).
    void TimeUpNow();
    void Countdown(qint64 seconds);  // the retake countdown from `seconds`

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClockTick();
    void CountTick();
    void ClearChoices();
    CourseService *service = nullptr;  // the start checks
    ReportQueue *reports = nullptr;    // the result reports
    CourseSession *course = nullptr;   // the open course (its key)
    bool ending = false;               // TimeUpNow: results are stored, not sent
};
