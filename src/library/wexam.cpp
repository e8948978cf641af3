/*
 * Copies an exam's settings and passed state from its description record into the row and counts
 * its questions.
 */
#include "wexam.h"

WExam::WExam(const CourseDesc::Content &content, WSegment *segment, WExam *prerequisite, QWidget *parent)
    : WContent(content, segment, prerequisite, parent), passed(content.passed), preq(content.exam.preq),
      online(content.exam.online), mark(content.exam.mark), time(content.exam.time), wait(content.exam.wait),
      count(content.questions.size())
{
}
