#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <deque>
#include <functional>

// The image fetches of course opening, a few at a time and each at most once. Free of the
// network and of widgets: the owner says how a fetch starts and tells when it ended.
//
// 1. At most `limit` fetches run at once; the others wait, in the order asked.
// 2. Between two Reset()s a key is fetched at most once. Asked again while it waits or runs,
//    its `done` joins the first asker's; asked after its fetch ended, `done` runs at once.
// 3. Every `done` runs once: when its key's fetch ends (Finished), or at once as in 2. Keys
//    still waiting at Reset() are dropped with their `done`s, unrun.
// 4. A fetch running at Reset() keeps its slot until Finished, so the limit also holds across
//    openings; asked again after Reset(), its key joins it and counts as fetched once it ends.
//
// Keys are opaque (the course session uses the image's file path). `start` and `done` may call
// back into the queue (Ask, Finished, Reset), also before they return. One thread.
class ImageQueue
{
public:
    using Start = std::function<void()>; // starts the key's fetch; its end comes as Finished(key)
    using Done = std::function<void()>;

    explicit ImageQueue(int limit);

    void Ask(const QString &key, Start start, Done done);
    // The fetch of `key` ended, whatever its outcome: its `done`s run, the next waiting starts.
    // Ignored for a key that is not running.
    void Finished(const QString &key);
    // A new opening: waiting keys are dropped (rule 3), and every key may be fetched again.
    void Reset();

    int Running() const { return running; }
    int Waiting() const;

private:
    struct Entry
    {
        bool running = false;
        Start start;
        QVector<Done> waiters;
        quint64 opening = 0; // the opening that asked for it last
    };
    void pump();

    const int limit;
    QHash<QString, Entry> entries; // waiting and running keys
    std::deque<QString> order;     // waiting keys, first asked first
    QSet<QString> fetched;         // keys whose fetch ended in this opening
    int running = 0;
    quint64 opening = 0;
    bool pumping = false;
};
