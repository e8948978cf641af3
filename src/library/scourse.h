#pragma once

#include "coursedesc.h"
#include "progressstore.h"
#include "widgets/wspane.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class CueIndexer;
class QPushButton;
class QVBoxLayout;
class WContent;
class WCueHit;
class WMedia;
class WSegment;

// The course page of the open course: its segments and contents, built from the
// description each time a course opens. A content gets its item (its WContent) when it is
// first needed: the top-level ones at once, a segment's when the segment first opens (or
// when Item asks for one); segments are a painted head until they open; the search matches
// on the description's values (CourseSearch). So the page costs little for a course of
// thousands. The search also finds what was said in the course's caption tracks (CueIndex):
// rows for those places stand at the top of the page (WCueHit), and opening one plays its
// item from that time (CueOpened). The index is brought up to date after the page is
// painted, the tracks read off the interface thread (CueIndexer).
class SCourse : public WSPane
{
    Q_OBJECT

public:
    explicit SCourse(QWidget *parent);
    ~SCourse() override;

    // Rebuilds the page for course (lid, cid).
    void Course(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &data, const QJsonObject &user);
    // "Add to Download List": asks for the item's media file to be queued (DownloadAsked),
    // the low-complexity variant when the setting asks for it and the item has one.
    void AddDownload(WMedia *item);
    void Search(const QString &query) override;
    // Playback stored progress of media item `id`: its row shows it, and it becomes the
    // item "Continue" opens.
    void Progressed(const QByteArray &id, int percent, bool done);
    // The item of the content with this id (made now when it has none yet); null when the
    // page has no such content.
    WContent *Find(const QByteArray &id);
    // The item "Continue" opens: the media item played last; null when none was.
    WContent *ContinueItem();

    // How many contents the course has (course.contents.size()).
    int Count() const { return items.size(); }
    // The item of content `index` (course order), made now when it has none yet (with its
    // prerequisite exam's); null outside the range. Items of a segment not opened yet wait,
    // without widgets, outside the page. Owned by the page's content widget.
    WContent *Item(int index);
    // Every item in course order, each made now when it has none yet.
    QList<WContent *> Contents();
    // How many items have been made so far.
    int Made() const;

    // Its segments in course order (owned by the page's content widget).
    QVector<WSegment *> segments;
    // The description shown.
    CourseDesc::Description course;

    // The rows of places where the last query was said, top to bottom (owned by the page).
    QVector<WCueHit *> Said() const { return saidRows; }
    // Caption places shown at most.
    static constexpr int SaidLimit = 100;
    // Brings the caption index of the course shown up to date (after the page is painted).
    CueIndexer *indexer;

    QByteArray lid, cid;  // the course shown
    QPushButton *continueButton;  // in the head; hidden while nothing was played

private:
    // Makes the item of content `index`; its prerequisite's item, when it has one, is made.
    void make(int index);

    QDir folder;
    QVector<WContent *> items;  // one per content; null until made
    // What the last search shows of each content (empty: no search since the page was
    // built); an item made later takes its state.
    QVector<bool> shown;
    // The parent of the items of segments not opened yet: a widget never shown, outside the
    // page, so that nothing polishes, lays out or restyles them before they are built.
    QWidget *holder = nullptr;
    // The index of the content with this id; -1 when there is none.
    int indexOf(const QByteArray &id) const;
    // Shows "Continue" for the media content with this id; hides it for any other id.
    void setContinue(const QByteArray &id);
    QByteArray continueId;  // the media content "Continue" opens; empty: none
    QHash<QByteArray, ProgressStore::Entry> progress;  // stored progress of the course's contents, by id
    // The places where `query` was said, as rows in `saidBox` (replacing those shown).
    void showSaid();
    QString query;                 // the last search
    QWidget *saidBox = nullptr;    // at the top of the page; hidden while it has no row
    QVBoxLayout *saidLayout = nullptr;
    QVector<WCueHit *> saidRows;

signals:
    // The page was rebuilt for a course.
    void Built();
    void ContentOpened(WContent *item);
    void RemoveAsked(WMedia *item);
    // "Continue": open this item at its resume position.
    void ContinueAsked(WContent *item);
    // A place found in the captions was opened: play this item from `second`.
    void CueOpened(WContent *item, int second);
    // "Add to Download List": queue file `mid` of course (lid, cid); low 1 for the
    // low-complexity variant, `size` its bytes, `name` the item's title.
    void DownloadAsked(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
                       const QString &name);
};
