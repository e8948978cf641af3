// The report queue of the main window: every report is stored in `uploads` first, then
// posted; a row is deleted only when the course service accepted it. Interface thread only.
#include "app/globals.h"
#include "app/win.h"
#include "exams/reportbody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlQuery>
#include <QUrl>

void Win::Upload(int kind, const QByteArray &payload, bool queueOnly)
{
    qint64 row = kind;
    QByteArray body = payload;
    if (kind < 0) {
        body = ReportBody::Build(kind, lid, cid, payload);
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
        insert.addBindValue(body);
        if (!insert.exec()) {
            qCWarning(lcReport) << "report not stored" << kind;
            return;
        }
        row = insert.lastInsertId().toLongLong();
        qCInfo(lcReport) << "report stored" << row << "type" << (109 - kind) << "bytes" << body.size();
        if (queueOnly)
            return;
    }
    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = network->post(request, body);
    qCInfo(lcReport) << "report sent" << row;
    connect(reply, &QNetworkReply::finished, this, [reply, row] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 2xx answer is an acceptance (redirects are not followed and are not one).
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            qCInfo(lcReport) << "report kept" << row << "error" << reply->error() << "status" << status;
            return;
        }
        QSqlQuery remove;
        remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
        remove.addBindValue(row);
        remove.exec();
        qCInfo(lcReport) << "report accepted" << row;
    });
}

void Win::UploadStored()
{
    QSqlQuery q(QStringLiteral("SELECT * FROM uploads"));
    QVector<QPair<qint64, QByteArray>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
    for (const auto &r : rows)
        Upload(int(r.first), r.second, false);
}
