#pragma once

#include "cueindex.h"

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

// Brings the caption index of the open course up to date without holding up the interface:
// the files whose stamp changed are found on the interface thread (CueIndex::Stale), read
// on a thread of the indexer's own (Captions::Read, FFmpeg), and written on the interface
// thread in batches (CueIndex::Write), each batch one transaction between two turns of the
// event loop. Interface thread only.
class CueIndexer : public QObject
{
    Q_OBJECT

public:
    explicit CueIndexer(QObject *parent = nullptr);
    // Stops a reading under way and waits for its thread.
    ~CueIndexer() override;

    // Starts bringing the track files `files` of course (lid, cid), kept in `folder` (the
    // course's image folder), up to date. A run under way for another course or list is
    // dropped.
    void Index(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QStringList &files);
    // A run is under way.
    bool Busy() const { return busy; }

    // Files read per batch.
    static constexpr int Batch = 100;

signals:
    // The run for course (lid, cid) is done: `files` track files were read again.
    void Indexed(const QByteArray &lid, const QByteArray &cid, int files);

private:
    void stop();
    void written(int generation, const QVector<CueIndex::Read> &reads, bool last);

    std::thread reader;
    std::shared_ptr<std::atomic<bool>> cancel;
    int generation = 0;
    bool busy = false;
    int count = 0;
    QByteArray lid, cid;
};
