#pragma once

#include "wcontent.h"

#include <QDir>
#include <QVector>
#include <array>

class QEvent;
class QPoint;

// A video or audio lecture.
class WMedia : public WContent
{
    Q_OBJECT

public:
    WMedia(const CourseDesc::Content &item, const QDir &folder, WSegment *segment, WExam *prerequisite,
           QWidget *parent = nullptr);
    // The media context menu at `at` (screen coordinates).
    void Menu(const QPoint &at);

    bool audio;
    std::array<int, 2> sizes;
    std::array<int, 2> masks;
    QString title;  // the name in its own case
    QString image;
    QDir folder;
    QVector<CourseDesc::Chapter> chapters;

signals:
    // The menu's "Delete File" (confirmed) and "Add to Download List".
    void RemoveAsked(WMedia *item);
    void DownloadAsked(WMedia *item);

protected:
    bool event(QEvent *event) override;
};
