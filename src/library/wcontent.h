#pragma once

#include "coursedesc.h"
#include "wsearch.h"

class QEvent;
class QLabel;
class QMouseEvent;
class WExam;
class WProgress;
class WSegment;

// A content of the course: one row with number, name, duration and type icon.
// Owned by its segment's body or by the page. It holds the item's state from the start;
// its widgets come with Build (a segment's rows when the segment first opens). Interface
// thread only.
class WContent : public WSearch
{
    Q_OBJECT

public:
    enum TYPE { MEDIA = 0, TEXT = 1, EXAM = 2 };

    WContent(const CourseDesc::Content &item, WSegment *segment, WExam *prerequisite, QWidget *parent = nullptr);
    // Makes the row's widgets, once.
    void Build();
    bool Built() const { return built; }
    // Its prerequisite exam is not passed yet: it may not be opened.
    bool Locked() const;
    // Highlights the content that is playing or open; holds its segment open meanwhile
    // (opening it builds its rows).
    void Mark(bool on);
    // What the learner has done of it: the watched share of a media item (0…100) and whether
    // it is done (an exam is done when passed, whatever is set here). Shows it on the row
    // (a bar under media rows, a done mark) and in its accessible description.
    void SetProgress(int percent, bool done);
    // Shows the state again (an exam passed meanwhile).
    void ShowProgress();
    bool Done() const;
    // "Not started", "40% watched", "Done" (translated).
    QString ProgressText() const;
    int percent = 0;

    CourseDesc::Content item;  // the record as read from the description
    TYPE type;
    int duration;              // seconds (exams: the time limit in minutes once known)
    QByteArray id;
    WExam *prerequisite;
    WSegment *segment;
    QLabel *descLabel = nullptr;

signals:
    // The row was clicked or opened by keys: its page tells the window.
    void OpenAsked(WContent *item);

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool built = false;
    bool done = false;
    WProgress *bar = nullptr;   // media rows, once built
    QLabel *doneMark = nullptr; // once built and done
    QLabel *typeIcon = nullptr; // once built
};

// The time of a content row: "h:mm:ss" without a leading "0:0?" (330 s → "5:30");
// empty from 24 hours on.
QString ContentTime(int seconds);
