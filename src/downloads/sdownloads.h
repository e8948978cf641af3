#pragma once

#include "widgets/wpane.h"

#include <QHash>

class BButton;
class DownloadQueue;
class QLabel;
class QVBoxLayout;
class WDownload;

// The scheduled download list page: a view of the download queue (DownloadQueue). One row
// (WDownload) per queued file in queue order, the off and empty labels, the pause button
// (hidden while scheduled downloading is off; its icon tells paused or not, inside the window
// or not) and Reset Errors (shown after a failure until it is pressed). It follows the queue's
// signals and its buttons call the queue's intents. Interface thread only.
class SDownloads : public WPane
{
    Q_OBJECT

public:
    // `queue` is not owned; it must outlive the page.
    SDownloads(DownloadQueue *queue, QWidget *parent);

    // The row of entry `id`; null when the list shows none.
    WDownload *Row(int id) const;

private:
    void AddRow(int id);
    void ChangeRow(int id);
    void RemoveRow(int id);
    // The labels and the buttons from the queue's state.
    void ShowState();

    DownloadQueue *queue;
    QLabel *offLabel;      // shown exactly while scheduled downloading is off
    QLabel *emptyLabel;    // shown while the list is empty
    BButton *pauseButton;  // hidden while scheduled downloading is off
    BButton *resetButton;  // shown after a failure until Reset Errors
    QVBoxLayout *list;
    QHash<int, WDownload *> rows;  // by entry id
};
