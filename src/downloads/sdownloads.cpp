/*
 * Fills the page once from the queue's present entries and then follows four queue signals. The
 * reset and pause buttons change nothing here themselves: they call the queue, and the page is
 * redrawn when a signal comes back. Adding and changing a row look the entry up by id at that
 * moment, so a row is drawn from what the queue holds then.
 */
#include "sdownloads.h"

#include "core/globals.h"
#include "downloadqueue.h"
#include "service/links.h"
#include "wdownload.h"
#include "widgets/bbutton.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SDownloads::SDownloads(DownloadQueue *queue, QWidget *parent) : WPane(tr("Download List"), parent), queue(queue)
{
    resetButton = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30, 0, 0, titleRow);
    resetButton->setObjectName(QStringLiteral("downloadsReset"));
    resetButton->hide();
    titleLayout->addWidget(resetButton);
    connect(resetButton, &QPushButton::clicked, queue, &DownloadQueue::Reset);
    pauseButton = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30, 0, 0, titleRow);
    pauseButton->setObjectName(QStringLiteral("downloadsPause"));
    titleLayout->addWidget(pauseButton);
    // Paused is asked at the click, so the button always reverses the current state.
    connect(pauseButton, &QPushButton::clicked, queue, [queue] { queue->Pause(!queue->Paused()); });
    auto *help = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(help);
    connect(help, &QPushButton::clicked, this, [] { Links::Open(Links::DownloadsHelp(domain)); });

    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(15, 15, 15, 15);
        l->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
        // Inserting at the scroll area's own index puts each label right above it, below the
        // labels made before.
        pageLayout->insertWidget(pageLayout->indexOf(scroll), l);
        return l;
    };
    offLabel = label(tr("Downloads Off."), "downloadsOff");
    emptyLabel = label(tr("Downloads Empty."), "downloadsEmpty");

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

    // Entries queued before the page existed are taken here; the connections below bring the later
    // ones.
    for (const DownloadQueue::Entry &e : queue->Entries())
        AddRow(e.id);
    ShowState();
    connect(queue, &DownloadQueue::EntryAdded, this, &SDownloads::AddRow);
    connect(queue, &DownloadQueue::EntryChanged, this, &SDownloads::ChangeRow);
    connect(queue, &DownloadQueue::EntryRemoved, this, &SDownloads::RemoveRow);
    connect(queue, &DownloadQueue::StateChanged, this, &SDownloads::ShowState);
}

WDownload *SDownloads::Row(int id) const { return rows.value(id); }

void SDownloads::AddRow(int id)
{
    const DownloadQueue::Entry *entry = queue->Find(id);
    // An entry that has already left the queue, or has its row, adds nothing.
    if (!entry || rows.contains(id))
        return;
    auto *row = new WDownload(queue, *entry, this);
    list->addWidget(row);
    rows.insert(id, row);
}

void SDownloads::ChangeRow(int id)
{
    const DownloadQueue::Entry *entry = queue->Find(id);
    if (WDownload *row = rows.value(id); row && entry)
        row->Show(*entry);
}

void SDownloads::RemoveRow(int id)
{
    WDownload *row = rows.take(id);
    if (!row)
        return;
    row->hide();
    list->removeWidget(row);
    // The removal can start from a click on this row's own delete button, so the row must outlive
    // that signal; hiding it takes it off the screen at once.
    row->deleteLater();
}

void SDownloads::ShowState()
{
    offLabel->setVisible(queue->Off());
    pauseButton->setVisible(!queue->Off());
    // Adding or removing a row does not touch this label; it is refreshed when the queue emits
    // StateChanged.
    emptyLabel->setVisible(queue->Entries().isEmpty());
    resetButton->setVisible(queue->Failed());
    const bool paused = queue->Paused();
    // The icon shows what a click would do: paused inside the window gives play_on, running
    // outside it gives pause.
    const char *icon = queue->InWindow() ? (paused ? "play_on" : "pause_on") : (paused ? "play" : "pause");
    pauseButton->SetIcon(QString::fromLatin1(icon));
}
