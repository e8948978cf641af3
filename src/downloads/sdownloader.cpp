/*
 * Takes one file through opening, a chain of range requests and a closing report, on the worker's
 * own event loop. TakeUp checks the file and the disk space and makes the first request; Finished
 * judges each result and either requests again through Download or closes through End. The file
 * stays open between requests, and `position` carries the resume point from one to the next. Each
 * way out clears busy before the last report is sent.
 */
#include "sdownloader.h"

#include "core/tsan.h"
#include "net/fetchmath.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QThread>

Q_LOGGING_CATEGORY(lcDownload, "lumora.download")

namespace {

constexpr int TransferTimeoutMs = 30000;
constexpr int NetworkRetryMs = 15000;
// At most that much held by the reply waiting for the disk.
constexpr qint64 ReplyBufferBytes = 1024 * 1024;

} // namespace

SDownloader::SDownloader()
{
    // Queued, because the constructor runs on the creating thread: the call moves along with the
    // object, so the network objects are made on the worker thread.
    QMetaObject::invokeMethod(this, &SDownloader::Init, Qt::QueuedConnection);
}

void SDownloader::Init()
{
    // TakeUp calls this as well; whichever call comes first creates the objects.
    if (network)
        return;
    network = new QNetworkAccessManager(this);
    network->setTransferTimeout(TransferTimeoutMs);
    range = new RangeFetch(network, &lcDownload, "download", this);
    connect(range, &RangeFetch::Stored, this, &SDownloader::Stored);
    connect(range, &RangeFetch::Ended, this, &SDownloader::Finished);
}

void SDownloader::Start(const QString &urlBase, const QString &filePath, qint64 size, int number)
{
    // Set here and not in TakeUp, so the queue sees the worker as taken before the queued call has
    // run.
    busy = true;
    running = true;
    Tsan::Queue(this, [this, urlBase, filePath, size, number] { TakeUp(urlBase, filePath, size, number); });
}

void SDownloader::RequestStop()
{
    // The flag has to be cleared directly: a sleeping Wait blocks the event loop, so the queued
    // Stop cannot run until that sleep has returned.
    running = false;
    Tsan::Queue(this, [this] { Stop(true); });
}

void SDownloader::Stop(bool)
{
    if (range)
        range->Abort();
}

void SDownloader::Report(double progress, int kind, int code) { emit Reported(ticket, progress, kind, code); }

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
    // The file's first byte is the format to go on with: a partial file that begins with byte 3
    // asks for f=3. An empty file starts with 3, and an unreadable first byte gives 0.
    int format = 3;
    if (length > 0) {
        char first = 0;
        format = file.getChar(&first) ? uchar(first) : 0;
    }
    total = size;
    position = length;
    retries = steers = restarts = 0;
    mismatch = FetchMath::Mismatch();
    // Also catches a total of 0, which the division below could not take.
    if (length >= total) {
        file.close();
        busy = false;
        Report(1.0, 0, 0);
        return;
    }
    const double progress = double(length) / double(total);
    reportedPercent = int(progress * 100);
    // Reading the first byte moved the file position to 1; new data must go to the end.
    if (!file.seek(length)) {
        const int code = int(file.error());
        file.close();
        busy = false;
        Report(progress, 2, code);
        return;
    }
    const QStorageInfo volume(filePath);
    // Only the missing part needs room: with 700 of 1000 bytes present, 300 free bytes are enough.
    // A volume that gives no figure does not stop the download.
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

void SDownloader::Download(int f, int h, int a)
{
    format = f;
    host = h;
    attempt = a;
    const QString url = FetchMath::DownloadUrl(base, host, attempt, format, position);
    QNetworkRequest request{QUrl(url)};
    // Qt must not follow a redirect itself: Finished needs the 3xx code to work out the next host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qCInfo(lcDownload).noquote() << "download request" << url;
    RangeFetch::Target target;
    target.file = &file;
    target.at = &position;
    target.size = total;
    range->Get(request, target, ReplyBufferBytes, [this] { return running.load(); });
}

void SDownloader::Stored(qint64 at)
{
    // The list shows whole percents: a report is sent when that figure changes.
    const double progress = double(at) / double(total);
    // With a total of 1000, going from 121 to 128 bytes stays at 12 and sends nothing; 131 bytes
    // sends 13.
    if (int(progress * 100) != reportedPercent) {
        reportedPercent = int(progress * 100);
        Report(progress, 0, 0);
    }
}

bool SDownloader::Wait(int ms)
{
    qCInfo(lcDownload) << "download waits" << ms << "ms";
    // Sleeps in slices so that a stop is noticed between them: 250 ms becomes 100, 100 and 50.
    for (int waited = 0; waited < ms && running; waited += 100)
        QThread::msleep(ulong(qMin(100, ms - waited)));
    return running;
}

void SDownloader::Finished(const RangeFetch::Result &result)
{
    using RangeJudge::Outcome;
    const int code = result.status;
    qCInfo(lcDownload) << "download finished" << code << result.networkError << "at" << qint64(position);
    if (result.outcome == Outcome::WriteError && status == -1)
        status = 3;
    // A stopped or completed file normally arrives here with status still -1, which End reports as
    // an end without failure.
    if (!running || status != -1 || result.outcome == Outcome::Complete || result.outcome == Outcome::Stopped) {
        End(status);
        return;
    }
    mismatch = FetchMath::CountMismatch(mismatch, result.offered, total);
    if (result.outcome == Outcome::RefusedLength && FetchMath::MismatchEnds(mismatch, 1)) {
        qCWarning(lcDownload) << "download fails: the network offers a file ending at" << mismatch.end << "not"
                              << total << "after" << mismatch.count << "answers";
        status = Mismatch;
        End(status);
        return;
    }
    switch (result.outcome) {
    case Outcome::Status:
        if (code <= 399) {
            // The content network names the host to ask: the first time at once.
            if (steers++ > 0 && !Wait(FetchMath::RetryWaitMs(retries++)))
                break;
            Download(format, FetchMath::SteeredHost(code), 0);
            return;
        }
        if (code == 400) {
            // The file is not what the network holds: empty it and start again with f=0.
            if (restarts++ > 0 && !Wait(FetchMath::RetryWaitMs(retries++)))
                break;
            if (file.resize(0) && file.seek(0)) {
                position = 0;
                qCInfo(lcDownload) << "download restarts from byte 0";
                Download(0, 0, 0);
                return;
            }
            status = 400;
            break;
        }
        // Any other HTTP status is final for this file and becomes the report's kind.
        status = code;
        break;
    case Outcome::NetworkError:
        if (Wait(NetworkRetryMs)) {
            Download(format, host, attempt + 1);
            return;
        }
        break;
    default:
        // A 2xx reply that was refused or ended before the file was complete.
        if (Wait(FetchMath::RetryWaitMs(retries++))) {
            Download(format, host, attempt + 1);
            return;
        }
        break;
    }
    // Reached with a recorded HTTP failure, or with -1 when a stop cut a wait short.
    End(status);
}

void SDownloader::End(int kind)
{
    file.flush();
    const double progress = total > 0 ? double(position) / double(total) : 0;
    // Read after flush, which can still fail, and before close, which can reset it.
    const int code = int(file.error());
    file.close();
    qCInfo(lcDownload) << "download ended" << kind << "progress" << progress;
    // Busy clears before the report is posted, so that the queue can hand out the next
    // file when the report arrives.
    busy = false;
    Report(progress, kind, code);
}
