#pragma once

#include <QObject>
#include <QVector>

class PlaybackSession;
class QKeyEvent;
class QWidget;
class WMain;
class WSide;

// The window's keys and its focus order. The window hands it the keys that no widget used
// (Key) and Tab or Shift+Tab (Next); it watches the player view for the pointer's shortcuts
// (wheel, double click, middle button). Interface thread only.
//
// The window-level keys: Escape back to the player view (leaving full screen), Return or
// Enter presses the focused button or toggles full screen, Left and Right seek 10 s, Up and
// Down step the volume, [ and ] the speed, Space and the media keys pause, C cycles the
// captions and T shows the transcript. A text field or a
// combo box keeps the keys it edits or moves with, also those it leaves unused: Return in the
// search field never toggles full screen, Up and Down there or on a combo box never reach the
// volume.
class Keys : public QObject
{
    Q_OBJECT

public:
    Keys(QWidget *window, WMain *main, WSide *side, PlaybackSession *playback);

    // A key that no widget used, or a mouse button released over the window (back and
    // forward seek 10 s); returns whether it was one of the window's.
    bool Input(QEvent *event);
    bool Key(QKeyEvent *event);
    // Tab (`next`) or Shift+Tab: the focus goes to the next or previous stop, round.
    void Next(bool next);
    // The keyboard focus stops of the window in Tab order: the player view, the controls
    // shown on it (head bar buttons first), the side bar's head, its list (one stop: the
    // row that had the focus last) and the rest of its page.
    QVector<QWidget *> FocusStops() const;
    // Whether `widget` keeps `key` for itself (a text field, a combo box).
    static bool WidgetKeeps(const QWidget *widget, int key);

signals:
    // C: captions off, each track, off. T: the transcript page, or back from it.
    void CaptionsKey();
    void TranscriptKey();

public:
    void FullToggle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    WMain *main;
    WSide *side;
    PlaybackSession *playback;
};
