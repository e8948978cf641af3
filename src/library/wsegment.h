#pragma once

#include "coursedesc.h"
#include "wsearch.h"

#include <QVector>

class QVBoxLayout;
class QWidget;
class WContent;
class WSegHead;

// A segment of the course: a header and a collapsible body holding its contents. The body
// (description and rows) is built when the segment first opens; until then its rows are
// bare items without widgets of their own.
class WSegment : public WSearch
{
    Q_OBJECT

public:
    WSegment(const CourseDesc::Segment &segment, QWidget *parent = nullptr);
    // Takes a content of this segment, in course order; it moves into `body` when built.
    void Add(WContent *row);
    // Opens or folds the body; the first opening builds it.
    void SetExpanded(bool value);
    // Whether the body has been built.
    bool Filled() const { return filled; }

    bool expanded = false;
    bool holdsCurrent = false;
    WSegHead *head;
    QWidget *body;
    QVBoxLayout *bodyLayout;
    QVector<WContent *> rows;  // its contents in course order (owned by `body` once built)

private:
    void fill();
    bool filled = false;
};
