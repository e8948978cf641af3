#pragma once

#include "captions/captions.h"
#include "widgets/wpane.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The transcript page of the side bar: one row per cue of the playing item's track, "0:20  text"
// (read by screen readers as "0:20, text"). The cue heard now is marked and kept in view while
// the item plays; clicking a row or Return on it asks to play from there; the arrow keys, Home
// and End move between rows; the search field keeps the rows that hold what is typed.
// Interface thread only.
class STranscript : public WPane
{
    Q_OBJECT

public:
    explicit STranscript(QWidget *parent);

    // The rows of a track; `error` shows instead when the track could not be read.
    void SetTrack(const Captions::Track &track);
    // The time heard: marks the cue of that moment (the last that started, while between cues).
    void SetTime(qint64 ms);
    // The row marked as heard now; -1 none.
    int Marked() const { return marked; }
    QListWidget *Rows() const { return rows; }
    QLineEdit *Search() const { return search; }

signals:
    // A row was chosen: play from the first whole second within its cue.
    void SeekAsked(int seconds);

private:
    void filter(const QString &query);
    void mark(int row);

    QLineEdit *search;
    QListWidget *rows;
    QVector<qint64> starts, ends;  // of each row's cue, ms
    int marked = -1;
};
