#include "downloader.h"

#include "playmath.h"

Downloader::Downloader(Decoder *decoder) : decoder(decoder) {}

void Downloader::Start()
{
    active = false;
    if (stop)
        return;
    qCInfo(lcPlay) << "fetch unavailable for" << path;
    error = 580;
}

void Downloader::Stop() { active = false; }

QString Downloader::Status() const
{
    QMutexLocker l(&lock);
    return status;
}

void Downloader::SetStatus(const QString &text)
{
    QMutexLocker l(&lock);
    status = text;
}
