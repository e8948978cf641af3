/*
 * Runs one indexing pass at a time: Index finds the stale files, a thread reads them, and written
 * stores each batch on the interface thread. The reader works on copies and shares only the
 * `cancel` flag with the interface thread. Each run has a number, so batches still queued from a
 * dropped run are recognised and ignored.
 */
#include "cueindexer.h"

#include "core/log.h"

#include <QElapsedTimer>

CueIndexer::CueIndexer(QObject *parent) : QObject(parent) {}

CueIndexer::~CueIndexer() { stop(); }

void CueIndexer::stop()
{
    // The reader looks at the flag only between files, so the join below waits for the file being
    // read.
    if (cancel)
        cancel->store(true);
    if (reader.joinable())
        reader.join();
    cancel.reset();
    busy = false;
}

void CueIndexer::Index(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &folder,
                       const QStringList &files)
{
    stop();
    const int run = ++generation;
    lid = courseLid;
    cid = courseCid;
    count = 0;
    const QVector<CueIndex::Pending> stale = CueIndex::Stale(lid, cid, folder, files);
    if (stale.isEmpty()) {
        emit Indexed(lid, cid, 0);
        return;
    }
    busy = true;
    qCInfo(lcApp) << "captions to index:" << stale.size() << "files";
    cancel = std::make_shared<std::atomic<bool>>(false);
    const QString path = folder.absolutePath();
    reader = std::thread([this, run, stale, path, stop = cancel] {
        const QDir dir(path);
        QVector<CueIndex::Read> reads;
        for (int i = 0; i < stale.size() && !*stop; ++i) {
            const CueIndex::Pending &p = stale[i];
            CueIndex::Read read{p.file, p.stamp, {}};
            if (p.stamp.size >= 0)
                read.track = Captions::Read(dir.filePath(p.file));
            reads.append(read);
            // With 250 stale files the batches hold 100, 100 and 50, and only the third has `last`
            // set.
            const bool last = i + 1 == stale.size();
            if (reads.size() >= Batch || last) {
                // Queued to the interface thread; dropped there when the indexer is gone.
                QMetaObject::invokeMethod(
                    this, [this, run, reads, last] { written(run, reads, last); }, Qt::QueuedConnection);
                reads.clear();
            }
        }
    });
}

void CueIndexer::written(int run, const QVector<CueIndex::Read> &reads, bool last)
{
    if (run != generation || !busy)
        return;
    QElapsedTimer took;
    took.start();
    CueIndex::Write(lid, cid, reads);
    count += reads.size();
    qCDebug(lcApp) << "captions batch stored:" << reads.size() << "files in" << took.elapsed() << "ms";
    if (!last)
        return;
    // The reader has already queued its last batch and is ending. It must be joined before
    // `reader` is assigned again, or std::thread terminates the program.
    if (reader.joinable())
        reader.join();
    cancel.reset();
    busy = false;
    qCInfo(lcApp) << "captions indexed:" << count << "files";
    emit Indexed(lid, cid, count);
}
