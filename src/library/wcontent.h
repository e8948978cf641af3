#pragma once

#include "coursedesc.h"

#include <QDir>
#include <QFrame>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;
class SCourse;
class WExam;
class WSegment;

// An item of the course page that the search can match.
class WSearch : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;
    // Shows or hides the item for `query` (lower-cased; empty shows all) and says whether it matched.
    virtual bool Search(const QString &query) = 0;

    QString name;
    QString description;
};

// The header row of a segment: a click folds or unfolds the body.
class WSegHead : public QWidget
{
    Q_OBJECT

public:
    WSegHead(WSegment *segment, QWidget *parent);
    // The arrow: "dw" when expanded, "uw" when collapsed.
    void Expand(bool expanded);

    bool clickable = true;
    QLabel *arrow;
    WSegment *segment;
    QGraphicsOpacityEffect *opacity;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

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

// A content of the course: one row with number, name, duration and type icon.
// Owned by its segment's body or by the page. Interface thread only.
class WContent : public WSearch
{
    Q_OBJECT

public:
    enum TYPE { MEDIA = 0, TEXT = 1, EXAM = 2 };

    WContent(const CourseDesc::Content &item, WSegment *segment, WExam *prerequisite, QWidget *parent = nullptr);
    bool Search(const QString &query) override;
    // Its prerequisite exam is not passed yet: it may not be opened.
    bool Locked() const;
    // Highlights the content that is playing or open; holds its segment open meanwhile.
    void Mark(bool on);

    CourseDesc::Content item;  // the record as read from the description
    TYPE type;
    int duration;              // seconds (exams: the time limit in minutes once known)
    QByteArray id;
    WExam *prerequisite;
    WSegment *segment;
    QLabel *descLabel = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A video or audio lecture.
class WMedia : public WContent
{
    Q_OBJECT

public:
    WMedia(const CourseDesc::Content &item, const QDir &folder, SCourse *page, WSegment *segment,
           WExam *prerequisite, QWidget *parent = nullptr);
    // The media context menu at `at` (screen coordinates).
    void Menu(const QPoint &at);

    bool audio;
    std::array<int, 2> sizes;
    std::array<int, 2> masks;
    QString title;  // the name in its own case
    QString image;
    QDir folder;
    SCourse *page;
    QVector<CourseDesc::Chapter> chapters;

protected:
    bool event(QEvent *event) override;
};

// A text content.
class WText : public WContent
{
    Q_OBJECT

public:
    using WContent::WContent;
    QString text() const { return item.text; }
};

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

// The time of a content row: "h:mm:ss" without a leading "0:0?" (330 s → "5:30");
// empty from 24 hours on.
QString ContentTime(int seconds);
