#include "sdownloader.h"

#include "platform/tsan.h"
#include "playback/fetchmath.h"
#include "sdownloads.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QThread>

Q_LOGGING_CATEGORY(lcDownload, "lumora.download")

namespace {

constexpr int TransferTimeoutMs = 30000;
constexpr int RetrySteps = 150;  // of 100 ms
// Bytes taken from a reply at a time, and at most that much held by the reply waiting
// for the disk.
constexpr int ChunkBytes = 256 * 1024;
constexpr qint64 ReplyBufferBytes = 1024 * 1024;

} // namespace

SDownloader::SDownloader(SDownloads *list) : list(list)
{
    QMetaObject::invokeMethod(this, &SDownloader::Init, Qt::QueuedConnection);
}

void SDownloader::Init()
{
    if (network)
        return;
    network = new QNetworkAccessManager(this);
    network->setTransferTimeout(TransferTimeoutMs);
    network->setAutoDeleteReplies(true);
    chunk.resize(ChunkBytes);
}

void SDownloader::Start(const QString &urlBase, const QString &filePath, qint64 size, int number)
{
    busy = true;
    running = true;
    Tsan::Queue(this, [this, urlBase, filePath, size, number] { TakeUp(urlBase, filePath, size, number); });
}

void SDownloader::RequestStop()
{
    running = false;
    Tsan::Queue(this, [this] { Stop(true); });
}

void SDownloader::Stop(bool)
{
    if (reply)
        reply->abort();
}

void SDownloader::Report(double progress, int kind, int code)
{
    SDownloads *l = list;
    const int t = ticket;
    Tsan::Queue(l, [l, t, progress, kind, code] { l->Report(t, progress, kind, code); });
}

void SDownloader::TakeUp(const QString &urlBase, const QString &filePath, qint64 size, int number)
{
    Init();
    ticket = number;
    status = -1;
    base = urlBase;
    file.setFileName(filePath);
    if (!file.open(QIODevice::ReadWrite)) {
        qCWarning(lcDownload).noquote() << "cannot open" << filePath << file.errorString();
        busy = false;
        Report(0, 2, int(file.error()));
        return;
    }
    const qint64 length = file.size();
    int format = 3;
    if (length > 0) {
        char first = 0;
        format = file.getChar(&first) ? uchar(first) : 0;
    }
    total = size;
    if (length >= total) {
        file.close();
        busy = false;
        Report(1.0, 0, 0);
        return;
    }
    const double progress = double(length) / double(total);
    reportedPercent = int(progress * 100);
    if (!file.seek(length)) {
        const int code = int(file.error());
        file.close();
        busy = false;
        Report(progress, 2, code);
        return;
    }
    const QStorageInfo volume(filePath);
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < total - length) {
        qCWarning(lcDownload) << "not enough space:" << volume.bytesAvailable() << "<" << total - length;
        file.close();
        busy = false;
        Report(progress, 1, 0);
        return;
    }
    Report(progress, 0, 0);
    Download(format, 0, 0);
}

void SDownloader::Download(int format, int host, int attempt)
{
    const QString url = FetchMath::DownloadUrl(base, host, attempt, format, file.pos());
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qCInfo(lcDownload).noquote() << "download request" << url;
    QNetworkReply *r = network->get(request);
    r->setReadBufferSize(ReplyBufferBytes);
    reply = r;
    connect(r, &QNetworkReply::readyRead, this, [this, r] { Block(r); });
    connect(r, &QNetworkReply::finished, this,
            [this, r, format, host, attempt] { Finished(r, format, host, attempt); });
}

void SDownloader::Block(QNetworkReply *r)
{
    if (!running || r->error() != QNetworkReply::NoError)
        return;
    const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code == 0 || code > 299)
        return;
    // The reply is read through one reused buffer (taking its whole backlog at once copied
    // it into fresh memory every time), and every piece is flushed, so that the file on
    // disk always holds all that was counted.
    bool wrote = false;
    qint64 got;
    while ((got = r->read(chunk.data(), chunk.size())) > 0) {
        if (file.write(chunk.constData(), got) != got || !file.flush()) {
            qCWarning(lcDownload) << "write failed:" << file.errorString();
            status = 3;
            r->abort();
            return;
        }
        wrote = true;
    }
    // The list shows whole percents: a report is sent when that figure changes.
    const double progress = double(file.pos()) / double(total);
    if (wrote && int(progress * 100) != reportedPercent) {
        reportedPercent = int(progress * 100);
        Report(progress, 0, 0);
    }
}

void SDownloader::Finished(QNetworkReply *r, int format, int host, int attempt)
{
    if (running && status == -1 && r->bytesAvailable() > 0)
        Block(r);
    const QNetworkReply::NetworkError netError = r->error();
    const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply == r)
        reply = nullptr;
    qCInfo(lcDownload) << "download finished" << code << int(netError) << "at" << file.pos();
    const bool failed = netError != QNetworkReply::NoError || (code >= 300 && code <= 399);
    if (failed && running && status == -1) {
        if (code >= 300 && code <= 399) {
            Download(format, FetchMath::SteeredHost(code), 0);
            return;
        }
        if (code < 300) {
            for (int step = 0; step < RetrySteps && running; ++step)
                QThread::msleep(100);
            if (running) {
                Download(format, host, attempt + 1);
                return;
            }
        } else if (code == 400) {
            if (file.resize(0) && file.seek(0)) {
                qCInfo(lcDownload) << "download restarts from byte 0";
                Download(0, 0, 0);
                return;
            }
            status = 400;
        } else {
            status = code;
        }
    }
    End(status);
}

void SDownloader::End(int kind)
{
    file.flush();
    const double progress = total > 0 ? double(file.pos()) / double(total) : 0;
    const int code = int(file.error());
    file.close();
    qCInfo(lcDownload) << "download ended" << kind << "progress" << progress;
    // Busy clears before the report is posted, so that the list can hand out the next
    // file when the report arrives.
    busy = false;
    Report(progress, kind, code);
}
