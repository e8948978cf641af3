#pragma once

#include "captions/captions.h"
#include "library/cueindex.h"

#include <QDir>
#include <QHash>
#include <QObject>
#include <QVector>
#include <functional>

// The caption tracks of the media item that plays: which one shows, their cues (read from the
// course's image folder, fetched first when missing, as images are), and the learner's choice,
// kept for the following items and across restarts (the settings' "ccap": the language of the
// track chosen last, "" for captions off). No widgets; interface thread only.
class CaptionTracks : public QObject
{
    Q_OBJECT

public:
    // Brings a missing track file into the image folder; `done` runs once it is there or
    // could not be had (CourseSession::Image).
    using Fetch = std::function<void(const QString &file, std::function<void()> done)>;
    CaptionTracks(Fetch fetch, QObject *parent);

    // A media item starts: its listed tracks and the folder that holds them. The choice rule
    // (Captions::Choose) takes the track to show when captions are on.
    void ItemStarted(const QVector<Captions::Listed> &tracks, const QDir &folder);
    void ItemStopped();
    // The C key: off, then each listed track in order, then off.
    void Cycle();
    // The menu: -1 off, else a track of the item.
    void Select(int index);

    const QVector<Captions::Listed> &Listed() const { return tracks; }
    // The track shown, -1 for none.
    int Shown() const { return shown; }
    // The track of the transcript: the one shown, else the one the choice rule gives for the
    // interface's language; -1 when the item lists none.
    int TranscriptTrack() const;
    // A track's cues once read (an empty track with its message when it could not be read,
    // an empty one without a message while it is fetched or read). Tracks are read on a pool
    // thread; Changed tells when they are Ready.
    Captions::Track Cues(int index) const;
    bool Ready(int index) const;
    // Reads a track (fetching it first when missing) so that its cues become Ready; once per item.
    void Load(int index);
    // Counts item starts and stops: tells one item's tracks from the next one's.
    int Run() const { return item; }
    // The caption of the track shown at `ms` of the item; "" when none.
    QString TextAt(qint64 ms) const;

signals:
    // The track shown changed, or the cues of a track arrived: read them again.
    void Changed();
    // A track file was read (`stamp`: what the file was like when it was), for the search
    // index.
    void TrackRead(const QString &file, const CueIndex::Stamp &stamp, const Captions::Track &track);

private:
    void show(int index, bool remember);

    Fetch fetch;
    QVector<Captions::Listed> tracks;
    QDir folder;
    int shown = -1;
    int item = 0;    // counts item starts, so a fetch of an earlier item reads nothing
    QHash<int, Captions::Track> cues;  // by track index, of the current item
    QHash<int, bool> asked;            // fetch or read under way or done
};
