/*
 * Runs the download list by handing one file at a time to a worker on its own thread. Next picks
 * an entry and starts it under a new ticket; the worker's reports come back through the event loop
 * to Report, which checks the ticket, and Update records the result and calls Next again. Set,
 * Schedule and Pause decide whether Next may act, through the window and the paused flag. Stopping
 * is a request, and only StopWorker with the media id last handed out blocks until the worker is
 * idle.
 */
#include "downloadqueue.h"

#include "core/edition.h"
#include "core/ident.h"
#include "library/coursefiles.h"
#include "library/coursestore.h"
#include "net/fetchmath.h"
#include "schedule.h"
#include "sdownloader.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QSqlError>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

DownloadQueue::DownloadQueue(QObject *parent) : QObject(parent)
{
    // Append only fills the list and emits, so it can run before the worker exists. Nothing is
    // fetched yet, because inWindow starts false.
    if (const auto stored = DownloadStore::List())
        for (const DownloadStore::Entry &e : *stored)
            Append(e);

    // Created without a parent, since moveToThread refuses an object that has one; the destructor
    // therefore deletes it.
    worker = new SDownloader;
    workerThread = new QThread(this);
    // The thread's name, as the system shows it (top -H, perf, /proc): the download benchmark
    // reads the worker's CPU time by it.
    workerThread->setObjectName(QStringLiteral("download"));
    worker->moveToThread(workerThread);
    // Queued, so a report is handled only from the event loop and never in the middle of a method
    // here. It can therefore arrive after a newer hand-out, which the ticket detects.
    connect(worker, &SDownloader::Reported, this, &DownloadQueue::Report, Qt::QueuedConnection);
    workerThread->start(QThread::InheritPriority);

    window.setSingleShot(true);
    window.setTimerType(Qt::VeryCoarseTimer);
    connect(&window, &QTimer::timeout, this, &DownloadQueue::Schedule);
}

DownloadQueue::~DownloadQueue()
{
    // The order matters: the stop request ends a running transfer, quit then ends the thread's
    // event loop, and wait makes sure that nothing still uses the worker when it is deleted.
    worker->RequestStop();
    workerThread->quit();
    workerThread->wait();
    delete worker;
}

bool DownloadQueue::Busy() const { return worker->busy; }

int DownloadQueue::IndexOf(int id) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return i;
    return -1;
}

const DownloadQueue::Entry *DownloadQueue::Find(int id) const
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &entries[index];
}

void DownloadQueue::Append(const DownloadStore::Entry &row)
{
    Entry e;
    e.id = row.id;
    e.lid = row.lid;
    e.cid = row.cid;
    e.mid = row.mid;
    e.low = row.low;
    e.size = row.size;
    e.name = row.name;
    entries.append(e);
    emit EntryAdded(e.id);
    // A size of 1 means the list was empty until now.
    if (entries.size() == 1)
        emit StateChanged();
}

bool DownloadQueue::Add(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
                        const QString &name)
{
    const std::optional<int> id = DownloadStore::Insert(lid, cid, mid, low, size, name);
    if (!id)
        return false;
    Added(*id);
    return true;
}

void DownloadQueue::Added(int id)
{
    const std::optional<DownloadStore::Entry> added = DownloadStore::Read(id);
    // An id already listed is ignored, so a repeated call adds no second entry.
    if (!added || IndexOf(id) >= 0)
        return;
    Append(*added);
    Next();
}

void DownloadQueue::Set(int from, int till)
{
    this->from = from;
    this->till = till;
    // Closed first, so listeners to this StateChanged see no window left over from the old hours;
    // Schedule then works out the new one.
    inWindow = false;
    window.stop();
    emit StateChanged();
    if (from != -1)
        Schedule();
    else
        StopWorker(QByteArray());
}

void DownloadQueue::Schedule()
{
    const DownloadWindow::State state = DownloadWindow::Evaluate(QDateTime::currentDateTime(), from, till);
    inWindow = state.inside;
    window.start(state.timerMs);
    qCInfo(lcDownload) << "window" << from << till << (inWindow ? "inside" : "outside") << "timer" << state.timerMs;
    // Passes the user's flag back unchanged, to stop the worker or go on according to the new
    // inWindow.
    Pause(paused);
}

void DownloadQueue::Pause(bool paused)
{
    this->paused = paused;
    if (paused || !inWindow)
        StopWorker(QByteArray());
    else
        Next();
    emit StateChanged();
}

void DownloadQueue::StopWorker(const QByteArray &mid)
{
    // Compares with handed, not with the current entry: Drop clears current while the worker may
    // still have the file open.
    const bool same = !mid.isEmpty() && handed == mid;
    worker->RequestStop();
    if (!same)
        return;
    // Blocks the interface thread and runs no events, so busy has to be cleared from the worker's
    // own thread.
    while (worker->busy)
        QThread::msleep(10);
    qCInfo(lcDownload).noquote() << "worker let go of" << Ident::ToHex(mid);
}

void DownloadQueue::Claim(const QByteArray &mid)
{
    // Playback has the connection to itself: the queue pauses, and the claimed item stays
    // with the player even when the user resumes the queue meanwhile.
    claimed = mid;
    // Waits only if the worker has this very file; Pause then asks it to stop any other transfer
    // without waiting.
    if (LetGo(mid))
        qCInfo(lcDownload) << "worker stopped for playback";
    Pause(true);
}

void DownloadQueue::Release()
{
    claimed.clear();
    Pause(false);
}

bool DownloadQueue::LetGo(const QByteArray &mid)
{
    if (mid.isEmpty() || handed != mid || !worker->busy)
        return false;
    StopWorker(mid);
    return true;
}

void DownloadQueue::SetWaiting(Entry &entry, bool waiting)
{
    entry.waiting = waiting;
    if (waiting)
        entry.fetching = false;
    emit EntryChanged(entry.id);
}

void DownloadQueue::Hold(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid)
{
    for (Entry &e : entries)
        if (e.lid == lid && e.cid == cid && (mid.isEmpty() || e.mid == mid) && !e.waiting) {
            qCInfo(lcDownload) << "download entry" << e.id << "waits for its course";
            SetWaiting(e, true);
        }
    // All matching entries are marked before the wait, so the stopped worker's final report cannot
    // lead Next to hand one out again.
    if (const Entry *handedOut = Find(current); handedOut && handedOut->waiting)
        LetGo(handedOut->mid);
}

void DownloadQueue::CourseOpened(const QByteArray &lid, const QByteArray &cid)
{
    for (Entry &e : entries)
        if (e.lid == lid && e.cid == cid && e.waiting) {
            qCInfo(lcDownload) << "download entry" << e.id << "goes on: its course was opened";
            SetWaiting(e, false);
        }
    Next();
}

void DownloadQueue::CourseDeleted(const QByteArray &lid, const QByteArray &cid)
{
    bool busy = false;
    for (int i = 0; i < entries.size();)
        if (entries[i].lid == lid && entries[i].cid == cid) {
            qCInfo(lcDownload) << "download entry" << entries[i].id << "removed with its course";
            // Drop must stay on the left of ||. With busy first, a true value would skip the call,
            // and i would never move past the entry.
            busy = Drop(i) || busy;
        } else {
            ++i;
        }
    // While the worker is busy, its final report calls Next instead.
    if (!busy)
        Next();
}

bool DownloadQueue::Drop(int index)
{
    const int id = entries[index].id;
    DownloadStore::Remove(id);
    entries.remove(index);
    emit EntryRemoved(id);
    if (entries.isEmpty())
        emit StateChanged();
    if (id == current) {
        // With current at 0, the stopped worker's last report finds no entry to change and only
        // moves the queue on.
        current = 0;
        if (worker->busy) {
            worker->RequestStop();
            return true;
        }
    }
    return worker->busy;
}

void DownloadQueue::Next()
{
    if (paused || !inWindow || worker->busy)
        return;
    int next = -1;
    QString folder;
    for (int i = 0; i < entries.size() && next < 0;) {
        // i already points past e. Entry 2 is examined with i at 3; if it is dropped, --i returns
        // to 2, where the following entry now stands. After Drop the reference e must not be used.
        Entry &e = entries[i++];
        if ((e.state != 0 && e.state != -1) || e.waiting || (!claimed.isEmpty() && e.mid == claimed))
            continue;
        CourseStore::Row course;
        QSqlError error;
        if (!CourseStore::Read(e.lid, e.cid, &course, &error)) {
            // Read also returns false on a database error, and only a missing course may remove
            // the entry.
            if (error.type() != QSqlError::NoError)
                return;  // the courses table cannot be read now: nothing is decided
            qCInfo(lcDownload) << "download entry" << e.id << "removed: its course is gone";
            Drop(--i);
            continue;
        }
        // Only an absolute folder is used: a relative one would land in the working directory.
        if (!CourseFiles::UsableFolder(course.path)) {
            qCWarning(lcDownload).noquote() << "download entry" << e.id << "has no course folder:" << course.path;
            e.state = 2;
            e.code = 0;
            failed = true;
            emit EntryChanged(e.id);
            emit StateChanged();
            continue;
        }
        // Its files were deleted with the folder: opening the course makes the folder again.
        if (!QDir(course.path).exists()) {
            qCInfo(lcDownload) << "download entry" << e.id << "waits: its course folder is gone";
            SetWaiting(e, true);
            continue;
        }
        next = i - 1;
        folder = course.path;
    }
    if (next < 0)
        return;
    Entry &e = entries[next];
    current = e.id;
    handed = e.mid;
    const QString fileName = Ident::MediaFileName(e.mid, e.low ? Ident::Variant::Low : Ident::Variant::Full);
    const QString filePath = QDir(folder).absoluteFilePath(fileName);
    const QString coursePath =
        QLatin1Char('/') + Ident::ToHex(e.lid) + QLatin1Char('/') + Ident::ToHex(e.cid) + QLatin1Char('/');
    qCInfo(lcDownload).noquote() << "download next" << fileName << "to" << filePath;
    // The new ticket makes earlier reports stale. If 7 ended and 8 has started, a late final
    // report for 7 only calls Next, which returns because the worker is busy.
    worker->Start(FetchMath::DownloadBase(Edition::dlHost(), coursePath + fileName), filePath, e.size, ++ticket);
    e.fetching = true;
    emit EntryChanged(e.id);
}

void DownloadQueue::Report(int number, double progress, int kind, int code)
{
    if (number == ticket)
        Update(progress, kind, code);
    else if (kind != 0)
        Next();
}

void DownloadQueue::Update(double progress, int kind, int code)
{
    const int index = IndexOf(current);
    if (kind != 0)
        qCInfo(lcDownload).noquote() << "download report" << kind << code << "progress" << progress << "entry"
                                     << (index >= 0 ? current : -1);
    // The whole file may be reported before the worker is idle. Delete then removes the entry, and
    // the final report, finding none, calls Next.
    if (progress >= 1) {
        if (index >= 0)
            Delete(current);
        else if (kind != 0)
            Next();
        return;
    }
    if (index >= 0) {
        Entry &e = entries[index];
        // Truncates, so 0.578 becomes 57 and 100 is not shown early.
        e.percent = int(progress * 100);
        if (kind != 0) {
            e.fetching = false;
            // Next accepts -1 again, so an interrupted entry is retried; a positive kind keeps it
            // out until Reset.
            e.state = kind;
            if (kind > 0)
                e.code = code;
        }
        emit EntryChanged(e.id);
    }
    if (kind > 0) {
        failed = true;
        emit StateChanged();
    }
    if (kind != 0)
        Next();
}

void DownloadQueue::Reset()
{
    qCInfo(lcDownload) << "download errors reset";
    for (Entry &e : entries)
        if (e.state != 0) {
            e.state = 0;
            emit EntryChanged(e.id);
        }
    failed = false;
    emit StateChanged();
    // Still bound by the pause and the window, so a reset alone may start nothing.
    Next();
}

void DownloadQueue::Delete(int id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    // A worker stopped here reports once it has let go; that report goes on with the queue.
    if (!Drop(index))
        Next();
}
