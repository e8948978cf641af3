#pragma once

#include "coursedesc.h"
#include "wsearch.h"

#include <QVector>
#include <functional>

class QVBoxLayout;
class QWidget;
class WContent;
class WSegHead;

// A segment of the course: a header and a collapsible body holding its contents. Until the
// segment first opens it is its head alone: the body (description and rows) and the rows'
// items are made then, through `item`.
class WSegment : public WSearch
{
    Q_OBJECT

public:
    // `item` gives the item of a content (an index of the description's contents), making it
    // when it has none yet.
    WSegment(const CourseDesc::Segment &segment, std::function<WContent *(int)> item, QWidget *parent = nullptr);
    // Takes a content of this segment (its index among the description's contents), in course order.
    void Add(int content) { rows.append(content); }
    // Opens or folds the body; the first opening builds it.
    void SetExpanded(bool value);
    // Whether the body has been built.
    bool Filled() const { return body != nullptr; }

    bool expanded = false;
    bool holdsCurrent = false;
    WSegHead *head;
    QWidget *body = nullptr;           // made when the segment first opens
    QVBoxLayout *bodyLayout = nullptr;
    QVector<int> rows;                 // its contents in course order (their items are owned by `body` once built)

private:
    void fill();
    std::function<WContent *(int)> item;
    QVBoxLayout *layout;
};
