#include "reportqueue.h"

#include "service/courseservice.h"
#include "service/servicebody.h"

#include <QPair>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

Q_LOGGING_CATEGORY(lcReport, "lumora.report")

namespace {

// The `uploads` table: id INTEGER PRIMARY KEY, body BLOB (the body exactly as posted).
namespace Uploads {

// The new row's id; -1 when it could not be stored.
qint64 Insert(const QByteArray &body)
{
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
    insert.addBindValue(body);
    if (!insert.exec())
        return -1;
    return insert.lastInsertId().toLongLong();
}

void Remove(qint64 row)
{
    QSqlQuery remove;
    remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
    remove.addBindValue(row);
    remove.exec();
}

QVector<QPair<qint64, QByteArray>> All()
{
    QSqlQuery q(QStringLiteral("SELECT id, body FROM uploads"));
    QVector<QPair<qint64, QByteArray>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
    return rows;
}

} // namespace Uploads

} // namespace

ReportQueue::ReportQueue(CourseService *service, QObject *parent) : QObject(parent), service(service) {}

void ReportQueue::Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload,
                      bool queueOnly)
{
    const QByteArray body = ServiceBody::Report(kind, lid, cid, payload);
    const qint64 row = Uploads::Insert(body);
    if (row < 0) {
        qCWarning(lcReport) << "report not stored" << kind;
        return;
    }
    qCInfo(lcReport) << "report stored" << row << "type" << (109 - kind) << "bytes" << body.size();
    if (!queueOnly)
        Post(row, body);
}

void ReportQueue::Post(qint64 row, const QByteArray &body)
{
    qCInfo(lcReport) << "report sent" << row;
    service->Report(body, this, [row](const CourseService::Answer &answer) {
        if (!answer.Accepted()) {
            qCInfo(lcReport) << "report kept" << row << "error" << answer.error << "status" << answer.status;
            return;
        }
        Uploads::Remove(row);
        qCInfo(lcReport) << "report accepted" << row;
    });
}

void ReportQueue::PostStored()
{
    for (const auto &row : Uploads::All())
        Post(row.first, row.second);
}
