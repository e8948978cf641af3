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
    // Stores the paused flag, stops or resumes the worker and shows the state on the pause
    // button. When mid is the media id of the file being fetched, returns only once the
    // worker has let go of it.
    void Pause(bool paused, const QByteArray &mid);
    // Hands the next pending entry to the worker when downloading may run now.
    void Next();
    // Makes every failed entry pending again and resumes.
    void Reset();
    // Removes an entry and its row (the media file stays on disk).
    void Delete(WDownload *entry);
    // The worker's report about the current entry: progress is a fraction of the whole file;
    // kind 0 progress, -1 ended without a failure, 1 disk space, 2 open, 3 write, >= 400 HTTP.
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

    QThread *workerThread;
    QVBoxLayout *list;
    int ticket = 0;  // of the latest hand-out to the worker
};
