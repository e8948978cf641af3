#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>

class CourseService;
class QTimer;

Q_DECLARE_LOGGING_CATEGORY(lcReport)

// The report queue: viewing reports and exam results are stored in the `uploads` table first,
// then posted through the course service; a row is deleted only when the service answered its
// post with a 2xx status. A report whose post failed is posted again after a growing wait
// (RetryWait), at once after any other exchange with the course service went through, and at
// the next start.
//
// The viewing report of the item that plays is held as it grows (table `held`, one row), so
// that a run the process never saw stop still reports what was watched up to its last write:
// the next start moves it into the queue. The run's final report replaces it in one
// transaction, so a run is reported once whichever way it ended.
//
// Owns the `uploads` and `held` tables: no other code reads or writes them (Database creates
// `uploads`, the queue `held`). Interface thread only.
class ReportQueue : public QObject
{
    Q_OBJECT

public:
    // `service` must outlive the queue.
    ReportQueue(CourseService *service, QObject *parent = nullptr);

    // Stores a new report of `kind` (ServiceBody::Kind) for course (lid, cid) and posts it
    // unless `queueOnly`. A viewing report ends the held one. A report that cannot be stored
    // is logged and dropped.
    void Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload, bool queueOnly);
    // Keeps `payload` as the viewing report of the run under way (an empty one drops it); false
    // when it could not be stored.
    bool Hold(const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);
    // Posts the stored body of row `row` (unless its post is under way).
    void Post(qint64 row, const QByteArray &body);
    // At start: queues the report held by a run that never stopped, then posts every stored one.
    void PostStored();

    // How long the queue waits before posting again after `failures` failed posts in a row
    // (at least 1): 1, 2, 4 … minutes, at most 30; milliseconds.
    static int RetryWait(int failures);

private:
    void accepted(qint64 row);
    void failed(qint64 row);
    void postWaiting();  // every stored report whose post is not under way

    CourseService *service;
    QSet<qint64> posting;   // rows whose post is under way
    int failures = 0;       // failed posts since the last one that went through
    QTimer *retry;          // "retryTimer": single shot, posts the stored reports again
};
