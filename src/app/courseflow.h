#pragma once

#include <QByteArray>
#include <QObject>

class CourseSession;
class QJsonArray;
class QJsonObject;
class Stage;
class WSide;

// Opening and leaving a course across the frame's parts: the course session reads and
// refreshes it, the side bar shows its page (the keys go on in its list when they were in the
// side bar), the stage shows the loading overlay, then the course image, or the error pair of
// a failed opening. Leaving is refused while an exam runs. Interface thread only.
class CourseFlow : public QObject
{
    Q_OBJECT

public:
    CourseFlow(CourseSession *course, WSide *side, QObject *parent);
    // The stage, once the window has made it (no course opens before).
    void SetStage(Stage *mainArea) { stage = mainArea; }

    // Starts opening course (lid, cid) unless one is open.
    void Open(const QByteArray &lid, const QByteArray &cid);
    // Ends an opening; a non-zero code shows the pair on the error overlay.
    void Failed(int code, int sub, const QString &detail);
    // The course page's back button: leaves the open course (refused while an exam runs).
    void Leave();

signals:
    // The side bar came back with the course list (its toggle shows it).
    void SideShown();

private:
    void opened(const QJsonObject &info, const QJsonArray &data, const QJsonObject &record);

    CourseSession *course;
    WSide *side;
    Stage *stage = nullptr;
};
