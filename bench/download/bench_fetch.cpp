// The player's two fetchers on their own threads, without the window: the media fetcher
// (Downloader), set up as the decoder sets it up for an item whose file is not yet on disk,
// or the download worker (SDownloader), handed the file as the download queue hands it out.
// Each fetches the file from byte 0 through the proxy of http_proxy into OUT, through its
// RangeFetch. Prints the wall-clock time of the fetch and the CPU time of this process while
// it ran (every thread: the fetcher's, Qt's HTTP thread, and this one, which only waits).
//
//   bench_fetch fetcher|worker PATH SIZE OUT     PATH: /<lid>/<cid>/<file>, as the network names it
//
// Output, one line: "fetch BYTES bytes in SECONDS s, cpu SECONDS s".
#include "core/edition.h"
#include "core/tsan.h"
#include "downloads/sdownloader.h"
#include "net/fetchmath.h"
#include "platform/heap.h"
#include "platform/network.h"
#include "playback/decoder.h"
#include "playback/downloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr qint64 LimitMs = 120000;

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run
{
    double seconds = 0;
    double cpu = 0;
    qint64 bytes = 0;
    bool ok = false;
};

// The media fetcher. No item is open: the decoder's playable-until scan, which the fetcher
// calls after each stored piece, returns at once.
Run Fetcher(const QString &path, qint64 size, const QString &out)
{
    Run run;
    QFile file(out);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return run;
    Decoder decoder;
    Downloader fetcher(&decoder);
    decoder.fetcher = &fetcher;
    QThread thread;
    fetcher.moveToThread(&thread);
    thread.start();
    fetcher.file = &file;
    fetcher.total = size;
    fetcher.servers = {0};
    fetcher.path = path;
    fetcher.active = true;

    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    Tsan::Queue(&fetcher, [&fetcher] { fetcher.Start(); });
    while (fetcher.active && clock.elapsed() < LimitMs)
        QThread::msleep(2);
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.cpu = CpuSeconds() - cpu0;

    fetcher.stop = true;
    Tsan::Queue(&fetcher, [&fetcher] { fetcher.Stop(); });
    thread.quit();
    thread.wait();
    run.bytes = fetcher.bytes;
    run.ok = run.bytes == size && fetcher.error == 0;
    Locker l(&fetcher.fileLock);
    file.close();
    return run;
}

// The download worker, as the queue hands out a file; its last report says how it ended.
Run Worker(const QString &path, qint64 size, const QString &out)
{
    Run run;
    QFile::remove(out);
    SDownloader worker;
    QThread thread;
    worker.moveToThread(&thread);
    thread.start();
    std::atomic<int> kind{0};
    std::atomic<double> progress{0};
    QObject::connect(&worker, &SDownloader::Reported, &worker,
                     [&kind, &progress](int, double p, int k, int) {
                         progress = p;
                         kind = k;
                     },
                     Qt::DirectConnection);

    const double cpu0 = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    worker.Start(FetchMath::DownloadBase(Edition::dlHost(), path), out, size, 1);
    while (worker.busy && clock.elapsed() < LimitMs)
        QThread::msleep(2);
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.cpu = CpuSeconds() - cpu0;

    worker.RequestStop();
    thread.quit();
    thread.wait();
    run.bytes = QFileInfo(out).size();
    run.ok = !worker.busy && kind == -1 && progress == 1.0 && run.bytes == size;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    Heap::Configure();  // the player's allocator bounds
    QCoreApplication app(argc, argv);
    const bool worker = argc == 5 && std::strcmp(argv[1], "worker") == 0;
    if (argc != 5 || (!worker && std::strcmp(argv[1], "fetcher") != 0)) {
        std::fprintf(stderr, "usage: bench_fetch fetcher|worker PATH SIZE OUT\n");
        return 2;
    }
    bool ok = false;
    const qint64 size = QByteArray(argv[3]).toLongLong(&ok);
    if (!ok || size <= 0) {
        std::fprintf(stderr, "bench_fetch: SIZE must be a positive number of bytes\n");
        return 2;
    }
    Network::Configure();
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[4]);
    const Run run = worker ? Worker(path, size, out) : Fetcher(path, size, out);
    if (!run.ok) {
        std::fprintf(stderr, "bench_fetch: %s stored %lld of %lld bytes\n", argv[1], qlonglong(run.bytes),
                     qlonglong(size));
        return 1;
    }
    std::printf("fetch %lld bytes in %.4f s, cpu %.4f s\n", qlonglong(run.bytes), run.seconds, run.cpu);
    return 0;
}
