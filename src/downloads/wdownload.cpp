#include "wdownload.h"

#include "sdownloader.h"
#include "sdownloads.h"
#include "widgets/bbutton.h"
#include "widgets/wload.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {
QColor spinnerColour(QStringLiteral("#FFF"));
}

WDownload::WDownload(SDownloads *list, int id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                     int low, int size, const QString &name)
    : id(id), size(size), low(low), lid(lid), cid(cid), mid(mid), name(name), list(list)
{
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *remove = new BButton(QStringLiteral("close"), tr("Delete"), 10, 14, 0, 0, this);
    connect(remove, &QPushButton::clicked, this, [this] { this->list->Delete(this); });
    row->addWidget(remove);
    auto *label = new QLabel(this);
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 200));
    label->setToolTip(name);
    row->addWidget(label);
    row->addStretch();
    status = new QLabel(this);
    row->addWidget(status);
}

void WDownload::Pause(bool paused)
{
    HideError();
    if (!spinner) {
        spinner = new WLoad(this, 14, 3, 0, &spinnerColour);
        row->addWidget(spinner);
    }
    if (paused) {
        spinner->Stop();
        spinner->hide();
    } else {
        spinner->Show(0);
    }
}

void WDownload::HideError()
{
    if (error)
        error->hide();
}

void WDownload::Fail(int failed, int code)
{
    if (!error) {
        error = new QLabel(this);
        error->setPixmap(QIcon(QStringLiteral(":/img/error.svg")).pixmap(16, 16));
        error->setContentsMargins(0, 0, 0, 2);
        row->addWidget(error);
    }
    error->show();
    if (failed == 1)
        error->setToolTip(tr("File Space."));
    else if (failed == 2)
        error->setToolTip(tr("File Open %1.").arg(code));
    else if (failed == 3)
        error->setToolTip(tr("File Write %1.").arg(code));
    else if (failed == SDownloader::Mismatch)
        error->setToolTip(tr("File Mismatch."));
}

void WDownload::Progress(int value)
{
    percent = QString::number(value) + QLatin1Char('%');
    if (!waiting)
        status->setText(percent);
}

void WDownload::Wait(bool wait)
{
    waiting = wait;
    if (wait && spinner) {
        spinner->Stop();
        spinner->hide();
    }
    status->setText(wait ? tr("Course Closed.") : percent);
}
