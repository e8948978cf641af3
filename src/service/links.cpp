/*
 * Builds web addresses by joining strings onto a domain or a service address; Open alone acts on
 * one, by handing it to the desktop.
 */
#include "links.h"

#include "widgets/errortable.h"

#include <QDesktopServices>

namespace Links {

namespace {

QUrl web(const QString &domain, const QString &path)
{
    return QUrl(QStringLiteral("https://") + domain + path);
}

} // namespace

QUrl Update(const QString &api)
{
    QString address = api;
    const int mark = address.indexOf(QLatin1Char('?'));
    if (mark >= 0)
        address.replace(mark, 1, QStringLiteral("player/?"));
    return QUrl(address);
}

QUrl Help(const QString &domain, const QString &anchor)
{
    return ErrorTable::HelpUrl(domain, anchor);
}

QUrl DownloadPage(const QString &domain)
{
    return Help(domain, ErrorTable::DownloadAnchor());
}

QUrl Player(const QString &domain)
{
    return web(domain, QStringLiteral("/player/"));
}

QUrl DownloadsHelp(const QString &domain)
{
    return web(domain, QStringLiteral("/player/help/downloads"));
}

QUrl SettingsHelp(const QString &domain)
{
    return web(domain, QStringLiteral("/player/help/setting"));
}

QUrl Support(const QString &domain, const QByteArray &lid, const QByteArray &cid)
{
    return web(domain, QLatin1Char('/') + QString::fromLatin1(lid.toHex()) + QLatin1Char('/') +
                           QString::fromLatin1(cid.toHex()));
}

QUrl Home(const QString &domain)
{
    QString host = domain.mid(domain.indexOf(QLatin1Char('.')) + 1);
    host.chop(3);
    return QUrl(QStringLiteral("https://") + host);
}

void Open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace Links
