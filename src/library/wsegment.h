#pragma once

#include "coursedesc.h"
#include "wsearch.h"

class QVBoxLayout;
class QWidget;
class WSegHead;

// A segment of the course: a header and a collapsible body holding its contents.
class WSegment : public WSearch
{
    Q_OBJECT

public:
    WSegment(const CourseDesc::Segment &segment, QWidget *parent = nullptr);
    bool Search(const QString &query) override;
    void SetExpanded(bool value);

    bool expanded = false;
    bool holdsCurrent = false;
    WSegHead *head;
    QWidget *body;
    QVBoxLayout *bodyLayout;
};
