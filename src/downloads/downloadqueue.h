#pragma once

#include "downloadstore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

class QThread;
class SDownloader;

// The download list's queue: the queued files (table `downloads`, through DownloadStore) in
// queue order, the daily window and its timer, the paused flag, the one download worker and
// its thread, the hand-out tickets, and the file the player holds. It decides which entry is
// fetched next and never touches a widget: the download page (SDownloads) shows it through its
// signals and calls its intents. Interface thread only; the worker runs on its own thread and
// reports through its queued signal SDownloader::Reported, which carries the hand-out's ticket.
//
// The daily window: from = -1 means scheduled downloading is off; otherwise
// 0 <= from < till <= 24 and the window is a same-day interval (till 24 ends at the
// following midnight). The window timer re-evaluates it one second past each edge.
class DownloadQueue : public QObject
{
    Q_OBJECT

public:
    // One queued file: its `downloads` row and what the list knows of it in memory (entry
    // states do not survive a restart: every entry is pending after one).
    struct Entry
    {
        int id = 0;               // the `downloads` row id
        QByteArray lid, cid, mid; // course package, course, media item (12 bytes each)
        int low = 0;              // 1 the low-complexity file, 0 the full-quality one
        int size = 0;             // bytes of the complete file
        QString name;             // the item's title
        int percent = -1;         // whole percent of the file last reported; -1 none yet
        // 0 pending, -1 interrupted, > 0 failed (1 disk space, 2 open, 3 write, 4 the network's
        // file differs (SDownloader::Mismatch), >= 400 HTTP)
        int state = 0;
        int code = 0;             // of a failure: the file error number of an open or write failure
        bool waiting = false;     // not handed out until the course is opened again
        bool fetching = false;    // handed to the worker, and no end of that transfer reported yet
    };

    explicit DownloadQueue(QObject *parent = nullptr);
    ~DownloadQueue() override;

    // New window from the settings page; from = -1 turns scheduled downloading off.
    void Set(int from, int till);
    // Recomputes inWindow from the local time and restarts the window timer.
    void Schedule();
    // Stores the user's paused flag and stops or resumes the worker.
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
    // Removes entry `id` and its row (the media file stays on disk).
    void Delete(int id);
    // "Add to Download List": queues the file (a row of `downloads`) and goes on as Added;
    // false when the row was refused (that variant of the item is queued already) or the
    // table cannot be written.
    bool Add(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
             const QString &name);
    // Row `id` was inserted into `downloads`: its entry joins the end of the list.
    void Added(int id);
    // A report of the worker about hand-out `ticket`: progress is a fraction of the whole file;
    // kind 0 progress, -1 ended without a failure, 1 disk space, 2 open, 3 write, 4 the network
    // offers another file (SDownloader::Mismatch), >= 400 HTTP. It applies to the current entry
    // when the ticket is the latest one; an older hand-out's final report only lets the queue
    // go on.
    void Report(int ticket, double progress, int kind, int code);

    // The entries in queue order.
    const QVector<Entry> &Entries() const { return entries; }
    // Entry `id`; null when there is none. Valid until the list next changes.
    const Entry *Find(int id) const;
    int From() const { return from; }
    int Till() const { return till; }
    bool Off() const { return from == -1; }
    bool InWindow() const { return inWindow; }
    bool Paused() const { return paused; }
    // An entry failed since the last Reset (the page offers Reset Errors).
    bool Failed() const { return failed; }
    // The media id of the file the player has open; empty when none.
    QByteArray Claimed() const { return claimed; }
    // The id of the entry last handed to the worker; 0 when none (row ids start at 1) or it left.
    int Current() const { return current; }
    // The ticket of the latest hand-out.
    int Ticket() const { return ticket; }
    // Whether the worker is handling a file.
    bool Busy() const;
    // Milliseconds until the window timer fires; -1 while it does not run.
    int WindowTimerMs() const { return window.remainingTime(); }

signals:
    // Entry `id` joined the end of the list.
    void EntryAdded(int id);
    // What the list knows of entry `id` changed (Find tells the new values).
    void EntryChanged(int id);
    // Entry `id` left the list and the table.
    void EntryRemoved(int id);
    // Off, InWindow, Paused, Failed or whether the list is empty changed.
    void StateChanged();

private:
    int IndexOf(int id) const;
    void Append(const DownloadStore::Entry &row);
    // Marks the entry as waiting for its course, or not; a waiting entry is not fetched.
    void SetWaiting(Entry &entry, bool waiting);
    void StopWorker(const QByteArray &mid);
    // Removes entries[index] from the list and the table; stops the worker when it was the
    // current one. Says whether the worker is still busy.
    bool Drop(int index);
    // The worker's report about the current entry.
    void Update(double progress, int kind, int code);

    QVector<Entry> entries;  // queue order
    int from = 0;
    int till = 0;
    bool inWindow = false;
    bool paused = false;
    bool failed = false;
    QByteArray claimed;   // media id of the file the player has open; empty when none
    QTimer window;        // single-shot, very coarse; runs Schedule
    int current = 0;      // id of the entry last handed to the worker; 0 when none
    int ticket = 0;       // of the latest hand-out to the worker
    QByteArray handed;    // media id of the latest hand-out (the worker's file while it is busy)
    SDownloader *worker;  // owned; lives on workerThread
    QThread *workerThread;
};
