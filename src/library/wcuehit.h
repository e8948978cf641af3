#pragma once

#include "coursesearch.h"

#include <QFrame>

class QEvent;
class QMouseEvent;

// A row of the course page's search for a place where the query was said (a caption cue):
// the item ("number. name") and, below it, the cue's time and text ("0:20  …text…").
// Opening it (click, Return) plays the item from that time. Interface thread only.
class WCueHit : public QFrame
{
    Q_OBJECT

public:
    WCueHit(const CourseSearch::Said &said, const CourseDesc::Content &content, QWidget *parent);

    const CourseSearch::Said said;

signals:
    void OpenAsked(WCueHit *hit);

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
