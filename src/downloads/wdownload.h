#pragma once

#include "downloadqueue.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class WLoad;

// One row of the download list: a view of one queue entry. The queued file's name, its
// percentage (or that it waits for its course), a spinner while it is fetched, an error mark
// with a tool tip after a failure, and a delete button (DownloadQueue::Delete). Interface
// thread only.
class WDownload : public QWidget
{
    Q_OBJECT

public:
    // `queue` is not owned; it must outlive the row.
    WDownload(DownloadQueue *queue, const DownloadQueue::Entry &entry, QWidget *parent);

    // Shows what the queue knows of the entry now.
    void Show(const DownloadQueue::Entry &entry);

    // What the row shows: the status text, whether the spinner turns, whether the error mark
    // shows and its tool tip ("" before the first failure).
    QString Status() const;
    bool Spinning() const;
    bool ErrorShown() const;
    QString ErrorTip() const;

private:
    // Shows the animated spinner (made when first needed), or stops and hides it.
    void Spin(bool on);
    // Shows the error mark (made when first needed) for a failed state (> 0) with its tool tip;
    // an HTTP status keeps the tool tip the mark already had.
    void Fail(int state, int code);
    void HideError();

    DownloadQueue *queue;
    int id;
    QLabel *status;
    QLabel *error = nullptr;
    WLoad *spinner = nullptr;
    QHBoxLayout *row;
};
