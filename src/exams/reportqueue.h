#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>

class CourseService;

Q_DECLARE_LOGGING_CATEGORY(lcReport)

// The report queue: viewing reports and exam results are stored in the `uploads` table first,
// then posted through the course service; a row is deleted only when the service answered its
// post with a 2xx status, so a report whose post failed (or whose answer was canceled) is
// posted again at the next start. Owns the `uploads` table: no other code reads or writes it
// (Database creates it). Interface thread only.
class ReportQueue : public QObject
{
    Q_OBJECT

public:
    // `service` must outlive the queue.
    ReportQueue(CourseService *service, QObject *parent = nullptr);

    // Stores a new report of `kind` (ServiceBody::Kind) for course (lid, cid) and posts it
    // unless `queueOnly`. A report that cannot be stored is logged and dropped.
    void Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload, bool queueOnly);
    // Posts the stored body of row `row`.
    void Post(qint64 row, const QByteArray &body);
    // Posts every stored report (once, at start).
    void PostStored();

private:
    CourseService *service;
};
