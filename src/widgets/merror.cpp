/*
 * Builds the error overlay once, hidden, and then only refills it. A code goes through
 * ErrorTable::Lookup, whose entry either hides the overlay, fills it without a link, or hands over
 * to the second Show overload, which adds the help link. That overload stores the anchor, and a
 * click on the link button later reads it in Link, so the anchor of the last error shown with a
 * link is the one opened.
 */
#include "merror.h"

#include "mload.h"

#include "core/globals.h"
#include "errortable.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

std::function<void(const QUrl &)> MError::opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };

namespace {

QPixmap renderIcon(const QString &file)
{
    // The size is set before reading so that the SVG is drawn at 80 × 80 instead of being scaled
    // as a bitmap afterwards. A failed read gives a null pixmap, and the icon stays empty.
    QImageReader reader(file);
    reader.setScaledSize(QSize(80, 80));
    return QPixmap::fromImage(reader.read());
}

} // namespace

MError::MError(QWidget *parent) : QFrame(parent)
{
    errorIcon = renderIcon(QStringLiteral(":/img/error.svg"));
    warningIcon = renderIcon(QStringLiteral(":/img/errory.svg"));

    QVBoxLayout *column = OverlayColumn(this);
    QWidget *panel = column->parentWidget();

    icon = new QLabel(panel);
    icon->setAlignment(Qt::AlignHCenter);

    message = new QLabel(panel);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("font-size: 14px"));

    foot = new QWidget(panel);
    foot->setObjectName(QStringLiteral("Foot"));
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(5, 0, 5, 0);

    auto *btns = new QWidget(foot);
    btns->setObjectName(QStringLiteral("Btns"));
    btns->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(btns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    footLayout->addWidget(btns);

    redownload = new QPushButton(tr("Redownload"), btns);
    retry = new QPushButton(tr("Retry"), btns);
    exam = new QPushButton(tr("Go to Exam"), btns);
    link = new QPushButton(btns);
    for (QPushButton *b : {redownload, retry, exam, link})
        row->addWidget(b);
    connect(link, &QPushButton::clicked, this, &MError::Link);

    column->addStretch();
    column->addWidget(icon);
    column->addWidget(message);
    column->addWidget(foot);
    column->addStretch();

    hide();
}

void MError::Show(int code, int detail, const QString &text)
{
    const ErrorTable::Entry e = ErrorTable::Lookup(code, detail, text);
    // Set before the branches because the overload with a link leaves the icon as it is.
    icon->setPixmap(e.warning ? warningIcon : errorIcon);
    if (e.hide) {
        hide();
        return;
    }
    if (!e.linkKey.isEmpty()) {
        Show(e.message, e.anchor, e.buttons, tr(e.linkKey.toLatin1().constData()));
        return;
    }
    // The buttons are children of foot, so without the bar none of them shows, whatever the flags
    // below say.
    foot->setVisible(e.bar);
    message->setText(e.message);
    retry->setVisible(e.buttons & ErrorTable::Retry);
    redownload->setVisible(e.buttons & ErrorTable::Redownload);
    exam->setVisible(e.buttons & ErrorTable::Exam);
    link->hide();
    show();
}

void MError::Show(const QString &message, const QString &anchor, int buttons, const QString &linkText)
{
    // The link button sits in the bar, so the bar must show here even when `buttons` is 0.
    foot->show();
    this->message->setText(message);
    link->hide();
    retry->setVisible(buttons & ErrorTable::Retry);
    redownload->setVisible(buttons & ErrorTable::Redownload);
    exam->setVisible(buttons & ErrorTable::Exam);
    show();
    link->setText(linkText);
    link->show();
    this->anchor = anchor;
}

void MError::ShowUp(const QString &message)
{
    Show(message, ErrorTable::DownloadAnchor(), 0, tr("App DL"));
}

void MError::Link()
{
    // The address is built at the click, from the domain and anchor of that moment. With an empty
    // opener the click does nothing.
    if (opener) opener(ErrorTable::HelpUrl(domain, anchor));
}
