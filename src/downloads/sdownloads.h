#pragma once

#include "library/wside.h"

#include <QByteArray>
#include <QTimer>

class BButton;
class QLabel;

// The scheduled download list page. Interface thread only.
//
// The daily window: from = -1 means scheduled downloading is off; otherwise
// 0 <= from < till <= 24 and the window is a same-day interval (till 24 ends at the
// following midnight). The window timer re-evaluates it one second past each edge.
class SDownloads : public WPane
{
    Q_OBJECT

public:
    SDownloads(Win *win, QWidget *parent);

    // New window from the settings page; from = -1 turns scheduled downloading off.
    void Set(int from, int till);
    // Recomputes inWindow from the local time and restarts the window timer.
    void Schedule();
    // Stores the paused flag and shows it on the pause button.
    void Pause(bool paused, const QByteArray &mid);

    Win *win;
    int from = 0;
    int till = 0;
    bool inWindow = false;
    bool paused = false;
    QTimer window;      // single-shot, very coarse; runs Schedule
    QLabel *offLabel;   // shown exactly while scheduled downloading is off
    BButton *pauseButton; // hidden while scheduled downloading is off

private:
    // Stops the download worker (mid: the media id the caller waits for, or empty).
    // The worker and the queue are not part of this page yet: nothing is fetched, so
    // there is nothing to stop or start.
    void StopWorker(const QByteArray &mid);
    void StartQueue();
};
