#include "sdownloads.h"

#include "schedule.h"
#include "widgets/bbutton.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SDownloads::SDownloads(Win *win, QWidget *parent) : WPane(tr("Download List"), parent), win(win)
{
    pauseButton = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(pauseButton);
    connect(pauseButton, &QPushButton::clicked, this, [this] { Pause(!paused, QByteArray()); });

    offLabel = new QLabel(tr("Downloads Off."), this);
    offLabel->setWordWrap(true);
    offLabel->setAlignment(Qt::AlignCenter);
    offLabel->setContentsMargins(15, 15, 15, 15);
    offLabel->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    pageLayout->insertWidget(pageLayout->indexOf(scroll), offLabel);

    window.setSingleShot(true);
    window.setTimerType(Qt::VeryCoarseTimer);
    connect(&window, &QTimer::timeout, this, &SDownloads::Schedule);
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
    Pause(paused, QByteArray());
}

void SDownloads::Pause(bool paused, const QByteArray &mid)
{
    this->paused = paused;
    if (paused || !inWindow)
        StopWorker(mid);
    else
        StartQueue();
    const char *icon = inWindow ? (paused ? "play_on" : "pause_on") : (paused ? "play" : "pause");
    pauseButton->SetIcon(QString::fromLatin1(icon));
}

void SDownloads::StopWorker(const QByteArray &) {}

void SDownloads::StartQueue() {}
