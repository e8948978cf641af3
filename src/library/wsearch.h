#pragma once

#include <QFrame>
#include <QString>

// An item of the course page that the search can match: its texts as the search compares them
// (lower-cased for contents; the page matches on the description's values, CourseSearch).
class WSearch : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

    QString name;
    QString description;
};
