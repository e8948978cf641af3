#include "sdownloads.h"

#include "app/edition.h"
#include "app/globals.h"
#include "downloadstore.h"
#include "library/coursefiles.h"
#include "library/coursestore.h"
#include "library/ident.h"
#include "playback/fetchmath.h"
#include "schedule.h"
#include "sdownloader.h"
#include "service/links.h"
#include "wdownload.h"
#include "widgets/bbutton.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSqlError>
#include <QThread>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcDownload)

SDownloads::SDownloads(QWidget *parent) : WPane(tr("Download List"), parent)
{
    resetButton = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30, 0, 0, titleRow);
    resetButton->hide();
    titleLayout->addWidget(resetButton);
    connect(resetButton, &QPushButton::clicked, this, &SDownloads::Reset);
    pauseButton = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(pauseButton);
    connect(pauseButton, &QPushButton::clicked, this, [this] { Pause(!paused); });
    auto *help = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(help);
    connect(help, &QPushButton::clicked, this, [] { Links::Open(Links::DownloadsHelp(domain)); });

    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(15, 15, 15, 15);
        l->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
        pageLayout->insertWidget(pageLayout->indexOf(scroll), l);
        return l;
    };
    offLabel = label(tr("Downloads Off."));
    emptyLabel = label(tr("Downloads Empty."));

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(15, 15, 15, 15);
    bodyLayout->setSpacing(0);
    list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(15);
    bodyLayout->addLayout(list);
    bodyLayout->addStretch();
    SetContent(body);

    if (const auto stored = DownloadStore::List())
        for (const DownloadStore::Entry &e : *stored)
            Append(e.id, e.lid, e.cid, e.mid, e.low, e.size, e.name);
    emptyLabel->setVisible(entries.isEmpty());

    worker = new SDownloader(this);
    workerThread = new QThread(this);
    worker->moveToThread(workerThread);
    workerThread->start(QThread::InheritPriority);

    window.setSingleShot(true);
    window.setTimerType(Qt::VeryCoarseTimer);
    connect(&window, &QTimer::timeout, this, &SDownloads::Schedule);
}

SDownloads::~SDownloads()
{
    worker->RequestStop();
    workerThread->quit();
    workerThread->wait();
    delete worker;
}

WDownload *SDownloads::Append(int id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
                              int size, const QString &name)
{
    auto *entry = new WDownload(this, id, lid, cid, mid, low, size, name);
    list->addWidget(entry);
    entries.append(entry);
    return entry;
}

void SDownloads::Added(int id)
{
    const std::optional<DownloadStore::Entry> added = DownloadStore::Read(id);
    if (!added)
        return;
    for (WDownload *e : qAsConst(entries))
        if (e->id == id)
            return;
    Append(id, added->lid, added->cid, added->mid, added->low, added->size, added->name);
    emptyLabel->hide();
    Next();
}

void SDownloads::Set(int from, int till)
{
    offLabel->setVisible(from == -1);
    pauseButton->setVisible(from != -1);
    this->from = from;
    this->till = till;
    inWindow = false;
    window.stop();
    if (from != -1)
        Schedule();
    else
        StopWorker(QByteArray());
}

void SDownloads::Schedule()
{
    const DownloadWindow::State state = DownloadWindow::Evaluate(QDateTime::currentDateTime(), from, till);
    inWindow = state.inside;
    window.start(state.timerMs);
    qCInfo(lcDownload) << "window" << from << till << (inWindow ? "inside" : "outside") << "timer" << state.timerMs;
    Pause(paused);
}

void SDownloads::Pause(bool paused)
{
    this->paused = paused;
    if (paused || !inWindow)
        StopWorker(QByteArray());
    else
        Next();
    const char *icon = inWindow ? (paused ? "play_on" : "pause_on") : (paused ? "play" : "pause");
    pauseButton->SetIcon(QString::fromLatin1(icon));
}

void SDownloads::StopWorker(const QByteArray &mid)
{
    const bool same = !mid.isEmpty() && handed == mid;
    worker->RequestStop();
    if (!same)
        return;
    while (worker->busy)
        QThread::msleep(10);
    qCInfo(lcDownload).noquote() << "worker let go of" << Ident::ToHex(mid);
}

void SDownloads::Claim(const QByteArray &mid)
{
    // Playback has the connection to itself: the queue pauses, and the claimed item stays
    // with the player even when the user resumes the queue meanwhile.
    claimed = mid;
    if (LetGo(mid))
        qCInfo(lcDownload) << "worker stopped for playback";
    Pause(true);
}

void SDownloads::Release()
{
    claimed.clear();
    Pause(false);
}

bool SDownloads::LetGo(const QByteArray &mid)
{
    if (mid.isEmpty() || handed != mid || !worker->busy)
        return false;
    StopWorker(mid);
    return true;
}

void SDownloads::Hold(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid)
{
    for (WDownload *e : qAsConst(entries))
        if (e->lid == lid && e->cid == cid && (mid.isEmpty() || e->mid == mid) && !e->waiting) {
            qCInfo(lcDownload) << "download entry" << e->id << "waits for its course";
            e->Wait(true);
        }
    if (current && current->waiting)
        LetGo(current->mid);
}

void SDownloads::CourseOpened(const QByteArray &lid, const QByteArray &cid)
{
    for (WDownload *e : qAsConst(entries))
        if (e->lid == lid && e->cid == cid && e->waiting) {
            qCInfo(lcDownload) << "download entry" << e->id << "goes on: its course was opened";
            e->Wait(false);
        }
    Next();
}

void SDownloads::CourseDeleted(const QByteArray &lid, const QByteArray &cid)
{
    bool busy = false;
    const QList<WDownload *> all = entries;
    for (WDownload *e : all)
        if (e->lid == lid && e->cid == cid) {
            qCInfo(lcDownload) << "download entry" << e->id << "removed with its course";
            busy = Drop(e) || busy;
        }
    if (!busy)
        Next();
}

bool SDownloads::Drop(WDownload *entry)
{
    DownloadStore::Remove(entry->id);
    entry->hide();
    list->removeWidget(entry);
    entries.removeAll(entry);
    entry->deleteLater();
    if (entries.isEmpty())
        emptyLabel->show();
    if (entry == current) {
        current = nullptr;
        if (worker->busy) {
            worker->RequestStop();
            return true;
        }
    }
    return worker->busy;
}

void SDownloads::Next()
{
    if (paused || !inWindow || worker->busy)
        return;
    WDownload *next = nullptr;
    QString folder;
    for (int i = 0; i < entries.size() && !next;) {
        WDownload *e = entries[i++];
        if ((e->state != 0 && e->state != -1) || e->waiting || (!claimed.isEmpty() && e->mid == claimed))
            continue;
        CourseStore::Row course;
        QSqlError error;
        if (!CourseStore::Read(e->lid, e->cid, &course, &error)) {
            if (error.type() != QSqlError::NoError)
                return;  // the courses table cannot be read now: nothing is decided
            qCInfo(lcDownload) << "download entry" << e->id << "removed: its course is gone";
            Drop(e);
            --i;
            continue;
        }
        // Only an absolute folder is used: a relative one would land in the working directory.
        if (!CourseFiles::UsableFolder(course.path)) {
            qCWarning(lcDownload).noquote() << "download entry" << e->id << "has no course folder:" << course.path;
            e->state = 2;
            e->Fail(2, 0);
            resetButton->show();
            continue;
        }
        // Its files were deleted with the folder: opening the course makes the folder again.
        if (!QDir(course.path).exists()) {
            qCInfo(lcDownload) << "download entry" << e->id << "waits: its course folder is gone";
            e->Wait(true);
            continue;
        }
        next = e;
        folder = course.path;
    }
    if (!next)
        return;
    current = next;
    handed = next->mid;
    const QString fileName =
        Ident::MediaFileName(next->mid, next->low ? Ident::Variant::Low : Ident::Variant::Full);
    const QString filePath = QDir(folder).absoluteFilePath(fileName);
    const QString coursePath =
        QLatin1Char('/') + Ident::ToHex(next->lid) + QLatin1Char('/') + Ident::ToHex(next->cid) + QLatin1Char('/');
    qCInfo(lcDownload).noquote() << "download next" << fileName << "to" << filePath;
    worker->Start(FetchMath::DownloadBase(Edition::dlHost(), coursePath + fileName), filePath, next->size, ++ticket);
    next->Pause(false);
}

void SDownloads::Report(int number, double progress, int kind, int code)
{
    if (number == ticket)
        Update(progress, kind, code);
    else if (kind != 0)
        Next();
}

void SDownloads::Update(double progress, int kind, int code)
{
    WDownload *entry = current;
    if (kind != 0)
        qCInfo(lcDownload).noquote() << "download report" << kind << code << "progress" << progress << "entry"
                                     << (entry ? entry->id : -1);
    if (progress >= 1) {
        if (entry)
            Delete(entry);
        else if (kind != 0)
            Next();
        return;
    }
    if (entry) {
        entry->Progress(int(progress * 100));
        if (kind != 0) {
            entry->Pause(true);
            entry->state = kind;
            if (kind > 0)
                entry->Fail(kind, code);
        }
    }
    if (kind > 0)
        resetButton->show();
    if (kind != 0)
        Next();
}

void SDownloads::Reset()
{
    qCInfo(lcDownload) << "download errors reset";
    for (WDownload *e : qAsConst(entries)) {
        e->state = 0;
        e->HideError();
    }
    resetButton->hide();
    Next();
}

void SDownloads::Delete(WDownload *entry)
{
    // A worker stopped here reports once it has let go; that report goes on with the queue.
    if (!Drop(entry))
        Next();
}
