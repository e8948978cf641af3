/*
 * Runs one sequence of requests for a media file, where each answer decides what the next request
 * looks like or whether there is one. Start resets the mismatch count and calls Download, which
 * issues a request and returns; Stored reports progress as blocks arrive, and Finished sorts the
 * outcome and calls Download again or clears active. The byte count lives in bytes, so every new
 * request goes on where the last one ended. The stop flag is polled at each stage, because another
 * thread may set it.
 */
#include "downloader.h"

#include "core/edition.h"
#include "core/tsan.h"
#include "decoder.h"
#include "net/fetchmath.h"
#include "playmath.h"
#include "widgets/errortable.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>

Downloader::Downloader(Decoder *decoder) : decoder(decoder)
{
    QMetaObject::invokeMethod(this, &Downloader::Init, Qt::QueuedConnection);
}

void Downloader::Init()
{
    // Init is reached twice, by the queued call from the constructor and by Start; whichever comes
    // first creates the objects and the other does nothing.
    if (network)
        return;
    network = new QNetworkAccessManager(this);
    range = new RangeFetch(network, &lcPlay, "fetch", this);
    connect(range, &RangeFetch::Stored, this, &Downloader::Stored);
    connect(range, &RangeFetch::Ended, this, &Downloader::Finished);
}

void Downloader::Start()
{
    Init();
    mismatch = FetchMath::Mismatch();
    Download();
}

void Downloader::Stop()
{
    // range is null until Init has run, so an early Stop has nothing to abort.
    if (range)
        range->Abort();
}

void Downloader::Download()
{
    // Catches a stop set while Finished was waiting in its back-off.
    if (stop) {
        active = false;
        return;
    }
    // The list may be empty from the start or because Finished removed its last server.
    if (servers.isEmpty())
        error = 580;
    active = error == 0;
    if (error != 0) {
        qCWarning(lcPlay) << "fetch ended" << error;
        return;
    }

    // The number is taken before attempt is raised, so that server, address and time-out all
    // belong to the same attempt.
    const int n = attempt;
    serverCount = servers.size();
    serverIndex = FetchMath::ServerIndex(n, serverCount);
    url = FetchMath::FetchUrl(Edition::cdnPattern(), FetchMath::HostNumber(servers, n), path, bytes, n, revision);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(FetchMath::TimeoutMs(n, serverCount));
    // With redirects left alone, a 3xx answer ends the request with its own status, and Finished
    // then drops that server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ++attempt;
    qCInfo(lcPlay).noquote() << "fetch request" << url;
    RangeFetch::Target target;
    target.file = file;
    target.lock = &fileLock;
    target.at = &bytes;
    target.size = total;
    range->Get(request, target, 0, [this] { return !stop; });
}

void Downloader::Stored()
{
    SetStatus(QString());
    dataPresent = true;
    decoder->DlTimeEmit();
}

void Downloader::Finished(const RangeFetch::Result &result)
{
    using RangeJudge::Outcome;
    const int code = result.status;
    qCInfo(lcPlay) << "fetch finished" << code << result.networkError << "at" << qint64(bytes);
    // Setting stop as well makes the check below end the sequence without another request.
    if (result.outcome == Outcome::WriteError) {
        stop = true;
        error = 13;
    }
    if (stop || result.outcome == Outcome::Complete) {
        active = false;
        return;
    }
    mismatch = FetchMath::CountMismatch(mismatch, result.offered, total);
    if (result.outcome == Outcome::RefusedLength && FetchMath::MismatchEnds(mismatch, serverCount)) {
        error = ErrorTable::FileMismatch;
        active = false;
        qCWarning(lcPlay) << "fetch ended: the servers offer a file ending at" << mismatch.end << "not"
                          << qint64(total) << "after" << mismatch.count << "answers";
        return;
    }
    if (result.outcome == Outcome::Status && code <= 399) {
        // Later servers move down one place: with three servers, removing index 1 turns index 2
        // into 1.
        if (serverIndex >= 0 && serverIndex < servers.size())
            servers.remove(serverIndex);
        qCInfo(lcPlay) << "fetch server removed; left" << servers.size();
    } else if (result.outcome == Outcome::Status && code == 500) {
        bool cut;
        {
            // File and count change under one lock, so a reader holding fileLock never meets an
            // emptied file with the old count. A null file counts as a failed cut and ends with
            // 13.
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
    } else if (result.outcome == Outcome::Status && code >= 501) {
        error = code;
        active = false;
        qCWarning(lcPlay) << "fetch refused" << code;
        return;
    } else {
        // A network error, a time-out, a status of 400 to 499, or a 2xx reply that was
        // refused or ended before the file was complete: back off, then go on from the byte
        // count.
        const int round = FetchMath::BackoffRound(attempt, serverCount);
        if (FetchMath::ShowsFailure(round))
            SetStatus(tr("Download Error %1 %2.").arg(result.networkError).arg(url));
        // The sleep blocks this thread's event loop, so a queued Stop cannot run meanwhile; the
        // flag is therefore read every 100 ms. A wait of 250 ms would take three slices.
        for (int waited = 0; waited < FetchMath::BackoffMs(round) && !stop; waited += 100)
            QThread::msleep(100);
    }
    Download();
    if (error != 0)
        active = false;
}

QString Downloader::Status() const
{
    // The returned copy is made before the lock is released.
    Locker l(&lock);
    return status;
}

void Downloader::SetStatus(const QString &text)
{
    Locker l(&lock);
    status = text;
}
