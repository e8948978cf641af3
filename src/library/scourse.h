#pragma once

#include "coursedesc.h"
#include "widgets/wspane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

class QPushButton;
class SDownloads;
class WContent;
class WMedia;
class WSegment;

// The course page of the open course: its segments and contents, built from the
// description each time a course opens. Every content has its item from the start; a
// segment's rows get their widgets when it first opens, and the search matches on the
// description's values (CourseSearch), so the page costs little for a course of thousands.
class SCourse : public WSPane
{
    Q_OBJECT

public:
    SCourse(SDownloads *downloads, QWidget *parent);
    ~SCourse() override;

    // Rebuilds the page for course (lid, cid).
    void Course(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &data, const QJsonObject &user);
    // What the rows tell their page.
    void Open(WContent *item) { emit ContentOpened(item); }
    void Remove(WMedia *item) { emit RemoveAsked(item); }
    // Queues the item's media file in the download list.
    void AddDownload(WMedia *item);
    void Search(const QString &query) override;
    // Playback stored progress of media item `id`: its row shows it, and it becomes the
    // item "Continue" opens.
    void Progressed(const QByteArray &id, int percent, bool done);
    // The content with this id; null when the page has none.
    WContent *Find(const QByteArray &id) const;
    // The item "Continue" opens: the media item played last; null when none was.
    WContent *ContinueItem() const { return continueItem; }

    // The contents of the page in course order (owned by the page's content widget, those of
    // a segment not opened yet by the holder).
    QList<WContent *> contents;
    // Its segments in course order (owned by the page's content widget).
    QVector<WSegment *> segments;
    // The description shown.
    CourseDesc::Description course;

    SDownloads *downloads;
    QByteArray lid, cid;  // the course shown
    QPushButton *continueButton;  // in the head; hidden while nothing was played

private:
    // The parent of the contents of segments not opened yet: a widget never shown, outside
    // the page, so that nothing polishes, lays out or restyles them before they are built.
    QWidget *holder = nullptr;
    void setContinue(WContent *item);
    WContent *continueItem = nullptr;

signals:
    // The page was rebuilt for a course.
    void Built();
    void ContentOpened(WContent *item);
    void RemoveAsked(WMedia *item);
    // "Continue": open this item at its resume position.
    void ContinueAsked(WContent *item);
    // A media file was added to the downloads table with this row id.
    void Added(int id);
};
