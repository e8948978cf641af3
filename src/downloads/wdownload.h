#pragma once

#include <QByteArray>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class SDownloads;
class WLoad;

// One row of the download list: the queued file's name, its percentage, a spinner while it
// is fetched, an error mark with a tool tip after a failure, and a delete button. It carries
// the `downloads` row that the list hands to the worker. Interface thread only.
class WDownload : public QWidget
{
    Q_OBJECT

public:
    WDownload(SDownloads *list, int id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
              int size, const QString &name);

    // Hides the error mark; shows the animated spinner (false) or stops and hides it (true).
    void Pause(bool paused);
    // Shows the error mark for a failed state (> 0) with its tool tip; an HTTP status keeps
    // the tool tip the mark already had.
    void Fail(int state, int code);
    // The percentage text (kept, not shown, while the entry waits).
    void Progress(int percent);
    void HideError();
    // The entry waits until its course is opened again (its files were deleted): the status
    // shows so instead of the percentage, and the spinner stops.
    void Wait(bool waiting);

    int id;
    int size;
    int low;
    // 0 pending, -1 interrupted, > 0 failed (1 disk space, 2 open, 3 write, 4 the network's file
    // differs, >= 400 HTTP)
    int state = 0;
    bool waiting = false; // not handed out until the course is opened again (in memory only)
    QString percent;      // the last percentage text
    QByteArray lid, cid, mid;
    QString name;
    QLabel *status;
    QLabel *error = nullptr;
    WLoad *spinner = nullptr;
    QHBoxLayout *row;
    SDownloads *list;
};
