#include "downloader.h"

#include "app/edition.h"
#include "decoder.h"
#include "fetchmath.h"
#include "platform/tsan.h"
#include "playmath.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {

// The reply's property holding the file offset that its request asked for.
const char *const FromProperty = "lumoraFrom";

} // namespace

Downloader::Downloader(Decoder *decoder) : decoder(decoder)
{
    QMetaObject::invokeMethod(this, &Downloader::Init, Qt::QueuedConnection);
}

void Downloader::Init()
{
    if (!network)
        network = new QNetworkAccessManager(this);
}

void Downloader::Start()
{
    Init();
    Download();
}

void Downloader::Stop()
{
    if (reply)
        reply->abort();
}

void Downloader::Download()
{
    if (stop) {
        active = false;
        return;
    }
    if (servers.isEmpty())
        error = 580;
    active = error == 0;
    if (error != 0) {
        qCWarning(lcPlay) << "fetch ended" << error;
        return;
    }

    const int n = attempt;
    const int count = servers.size();
    const int index = FetchMath::ServerIndex(n, count);
    const QString url = FetchMath::FetchUrl(Edition::cdnPattern(), FetchMath::HostNumber(servers, n), path, bytes,
                                            n, revision);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(FetchMath::TimeoutMs(n, count));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ++attempt;
    qCInfo(lcPlay).noquote() << "fetch request" << url;
    QNetworkReply *r = network->get(request);
    r->setProperty(FromProperty, qint64(bytes));
    reply = r;
    connect(r, &QNetworkReply::readyRead, this, [this, r] { Block(r); });
    connect(r, &QNetworkReply::finished, this, [this, r, url, index, count] { Finished(r, url, index, count); });
}

void Downloader::Block(QNetworkReply *r)
{
    if (stop) {
        r->abort();
        return;
    }
    const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (r->error() != QNetworkReply::NoError || code > 299 || code == 0)
        return;
    SetStatus(QString());
    // A reply that announces another length than the rest of the file (an error page sent
    // with a success status, or more than the file holds) is not the file's rest: nothing of
    // it is stored and it ends like a failed transfer.
    const qint64 size = total;
    bool announced = false;
    const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    const qint64 from = r->property(FromProperty).toLongLong();
    if (announced && size > 0 && from + length != size) {
        qCWarning(lcPlay) << "fetch reply of" << length << "bytes from" << from << "does not fit a file of" << size;
        r->abort();
        return;
    }
    QByteArray data = r->readAll();
    if (data.isEmpty())
        return;
    // Bytes beyond the end of the file are none of the publisher's: the rest of the reply is
    // dropped and the file never grows past its size.
    const bool beyond = size > 0 && bytes + data.size() > size;
    if (beyond) {
        qCWarning(lcPlay) << "fetch reply runs past the end of the file at" << qint64(bytes) + data.size();
        data.truncate(int(qMax<qint64>(size - bytes, 0)));
    }
    bool written;
    {
        Locker l(&fileLock);
        qint64 n = -1;
        if (file && file->seek(bytes))
            n = file->write(data);
        written = n == data.size();
        // What reached the disk of a short write is still the file's next bytes: count it,
        // so that the byte count and the file keep agreeing.
        if (n > 0)
            bytes += n;
    }
    if (!written) {
        qCWarning(lcPlay) << "fetch write failed at" << qint64(bytes) << (file ? file->errorString() : QString());
        stop = true;
        error = 13;
        r->abort();
        return;
    }
    dataPresent = true;
    decoder->DlTimeEmit();
    if (beyond)
        r->abort();
}

void Downloader::Finished(QNetworkReply *r, const QString &url, int index, int serverCount)
{
    // Bytes that arrived with the end of the transfer are stored before it is judged.
    if (!stop && r->bytesAvailable() > 0)
        Block(r);
    const QNetworkReply::NetworkError netError = r->error();
    const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r->deleteLater();
    if (reply == r)
        reply = nullptr;
    qCInfo(lcPlay).noquote() << "fetch finished" << code << int(netError) << "at" << qint64(bytes);

    const qint64 size = total;
    const bool complete = size <= 0 || bytes >= size;
    const bool cutAtEnd = netError == QNetworkReply::OperationCanceledError && size > 0 && bytes >= size;
    if (stop || ((netError == QNetworkReply::NoError || cutAtEnd) && code > 0 && code < 300 && complete)) {
        active = false;
        return;
    }
    if (code >= 300 && code <= 399) {
        if (index >= 0 && index < servers.size())
            servers.remove(index);
        qCInfo(lcPlay) << "fetch server removed; left" << servers.size();
    } else if (code == 500) {
        bool cut;
        {
            Locker l(&fileLock);
            cut = file && file->resize(0);
            if (cut) {
                bytes = 0;
                revision = 3;
            }
        }
        if (!cut) {
            error = 13;
            active = false;
            return;
        }
        qCInfo(lcPlay) << "fetch restarts from byte 0";
    } else if (code >= 501) {
        error = code;
        active = false;
        qCWarning(lcPlay) << "fetch refused" << code;
        return;
    } else {
        // A network error, a time-out, a status of 400 to 499, or a 2xx transfer that ended
        // before the file was complete: back off, then go on from the byte count.
        const int round = FetchMath::BackoffRound(attempt, serverCount);
        if (FetchMath::ShowsFailure(round))
            SetStatus(tr("Download Error %1 %2.").arg(int(netError)).arg(url));
        for (int waited = 0; waited < FetchMath::BackoffMs(round) && !stop; waited += 100)
            QThread::msleep(100);
    }
    Download();
    if (error != 0)
        active = false;
}

QString Downloader::Status() const
{
    Locker l(&lock);
    return status;
}

void Downloader::SetStatus(const QString &text)
{
    Locker l(&lock);
    status = text;
}
