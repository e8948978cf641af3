/*
 * Draws one queue entry as a row and redraws its changing parts whenever Show is given the entry
 * again. The spinner and the error mark are made on first need and from then on only hidden and
 * shown, so code that touches them has to allow for null. Of the entry itself the row keeps just
 * the id, which the delete button hands to the queue.
 */
#include "wdownload.h"

#include "sdownloader.h"
#include "widgets/bbutton.h"
#include "widgets/wload.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {
// At namespace scope because each spinner is given its address.
QColor spinnerColour(QStringLiteral("#FFF"));
}

WDownload::WDownload(DownloadQueue *queue, const DownloadQueue::Entry &entry, QWidget *parent)
    : QWidget(parent), queue(queue), id(entry.id)
{
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *remove = new BButton(QStringLiteral("close"), tr("Delete"), 10, 14, 0, 0, this);
    connect(remove, &QPushButton::clicked, this, [this] { this->queue->Delete(id); });
    row->addWidget(remove);
    auto *label = new QLabel(this);
    // A name wider than 200 pixels is cut with an ellipsis; the tool tip keeps it whole.
    label->setText(label->fontMetrics().elidedText(entry.name, Qt::ElideRight, 200));
    label->setToolTip(entry.name);
    row->addWidget(label);
    row->addStretch();
    status = new QLabel(this);
    row->addWidget(status);
    Show(entry);
}

void WDownload::Show(const DownloadQueue::Entry &entry)
{
    Spin(entry.fetching);
    if (entry.state > 0)
        Fail(entry.state, entry.code);
    else
        HideError();
    // A negative percentage means there is no figure to show. Waiting for the course takes
    // precedence over any percentage.
    const QString percent = entry.percent < 0 ? QString() : QString::number(entry.percent) + QLatin1Char('%');
    status->setText(entry.waiting ? tr("Course Closed.") : percent);
}

void WDownload::Spin(bool on)
{
    if (on && !spinner) {
        spinner = new WLoad(this, 14, 3, 0, &spinnerColour);
        row->addWidget(spinner);
    }
    // Leaves a spinner already in the wanted state alone, so repeated updates do not restart it.
    // isHidden is used because isVisible would also be false whenever the page itself is not
    // shown.
    if (!spinner || on == !spinner->isHidden())
        return;
    if (on) {
        spinner->Show(0);
    } else {
        spinner->Stop();
        spinner->hide();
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

QString WDownload::Status() const { return status->text(); }

bool WDownload::Spinning() const { return spinner && !spinner->isHidden(); }

bool WDownload::ErrorShown() const { return error && !error->isHidden(); }

QString WDownload::ErrorTip() const { return error ? error->toolTip() : QString(); }
