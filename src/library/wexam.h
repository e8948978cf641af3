#pragma once

#include "wcontent.h"

// An exam content; the exam view runs it.
class WExam : public WContent
{
    Q_OBJECT

public:
    WExam(const CourseDesc::Content &item, WSegment *segment, WExam *prerequisite, QWidget *parent = nullptr);

    bool passed;
    bool preq;
    bool online;
    bool running = false;
    int mark;
    int time;  // minutes
    int wait;  // minutes
    int count; // questions
};
