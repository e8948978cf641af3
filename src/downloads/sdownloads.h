#pragma once

#include "widgets/wpane.h"

#include <QByteArray>
#include <QList>
#include <QTimer>

class BButton;
class QLabel;
class QThread;
class QVBoxLayout;
class SDownloader;
class WDownload;

// The scheduled download list page: the persistent queue (table `downloads`, through
// DownloadStore), the daily window and its timer, and the one download worker it drives.
// Interface thread only; the worker runs on its own thread and reports through Update (queued).
//
// The daily window: from = -1 means scheduled downloading is off; otherwise
// 0 <= from < till <= 24 and the window is a same-day interval (till 24 ends at the
// following midnight). The window timer re-evaluates it one second past each edge.
class SDownloads : public WPane
{
    Q_OBJECT

public:
    explicit SDownloads(QWidget *parent);
    ~SDownloads() override;

    // New window from the settings page; from = -1 turns scheduled downloading off.
    void Set(int from, int till);
    // Recomputes inWindow from the local time and restarts the window timer.
    void Schedule();
    // Stores the user's paused flag, stops or resumes the worker and shows the state on the
    // pause button.
    void Pause(bool paused);
    // The player has the file of media `mid` open: the worker lets go of it (this returns only
    // once it has), the queue pauses, and no entry of that media item is handed out until
    // Release, also when the user resumes the queue meanwhile.
    void Claim(const QByteArray &mid);
    // The player let go of the claimed file: the queue resumes and its entry may be handed
    // out again.
    void Release();
    // When the worker is fetching a file of media `mid`, stops it and returns only once it
    // has let go of the file (the entry stays queued); says whether it had to. For a file
    // about to be deleted.
    bool LetGo(const QByteArray &mid);
    // The files of course (lid, cid), of media `mid` only when it is not empty, are about to be
    // deleted ("Delete File", "Delete Files"): the worker lets go of them (this returns only
    // once it has) and their entries wait, neither making the files again nor failing on a
    // folder that is gone, until CourseOpened.
    void Hold(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid = QByteArray());
    // The course (lid, cid) was opened (which makes its folder again): its waiting entries
    // may be handed out.
    void CourseOpened(const QByteArray &lid, const QByteArray &cid);
    // The course (lid, cid) left the library: its entries leave the list and the table.
    void CourseDeleted(const QByteArray &lid, const QByteArray &cid);
    // Hands the next pending entry to the worker when downloading may run now. Skips failed
    // and waiting entries and the claimed media item; removes an entry whose course is gone,
    // marks one whose course has no usable folder as an open failure, and lets one whose
    // course folder does not exist wait until the course is opened.
    void Next();
    // Makes every failed entry pending again and resumes.
    void Reset();
    // Removes an entry and its row (the media file stays on disk).
    void Delete(WDownload *entry);
    // The worker's report about the current entry: progress is a fraction of the whole file;
    // kind 0 progress, -1 ended without a failure, 1 disk space, 2 open, 3 write, 4 the network
    // offers another file (SDownloader::Mismatch), >= 400 HTTP.
    void Update(double progress, int kind, int code);
    // A report of the worker about hand-out `ticket`: Update when it is the latest one; an
    // older hand-out's final report only lets the queue go on.
    void Report(int ticket, double progress, int kind, int code);
    // A row was inserted into `downloads` (the course page's "Add to Download List").
    void Added(int id);

    int from = 0;
    int till = 0;
    bool inWindow = false;
    bool paused = false;
    QByteArray claimed;   // media id of the file the player has open; empty when none
    QTimer window;      // single-shot, very coarse; runs Schedule
    QLabel *offLabel;   // shown exactly while scheduled downloading is off
    QLabel *emptyLabel; // shown while the list is empty
    BButton *pauseButton; // hidden while scheduled downloading is off
    BButton *resetButton; // shown after a failure until Reset Errors
    QList<WDownload *> entries;  // queue order
    WDownload *current = nullptr;  // the entry last handed to the worker (not owned)
    SDownloader *worker;

private:
    WDownload *Append(int id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
                      const QString &name);
    void StopWorker(const QByteArray &mid);
    // Removes an entry from the list and the table; stops the worker when it was the current
    // one. Says whether the worker is still busy.
    bool Drop(WDownload *entry);

    QThread *workerThread;
    QVBoxLayout *list;
    int ticket = 0;  // of the latest hand-out to the worker
    QByteArray handed;  // media id of the latest hand-out (the worker's file while it is busy)
};
