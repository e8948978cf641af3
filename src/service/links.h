#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Addresses of the course service's update check and of the edition web site's pages.
// `domain` is the web-site host followed by "/" and the language ("www.example/fa"),
// `api` the course-service address with its query ("https://host/?p=2&v=33&u=…").
// No widgets.
namespace Links {

// `api` with its first "?" replaced by "player/?".
QUrl Update(const QString &api);
// "https://" + domain + "/player/help/" + anchor; the browser resolves "..".
QUrl Help(const QString &domain, const QString &anchor);
// The download section of the player page (the help link with anchor "../#p<platform>").
QUrl DownloadPage(const QString &domain);
// "https://" + domain + "/player/".
QUrl Player(const QString &domain);
QUrl DownloadsHelp(const QString &domain);
QUrl SettingsHelp(const QString &domain);
// "https://" + domain + "/" + hex(lid) + "/" + hex(cid).
QUrl Support(const QString &domain, const QByteArray &lid, const QByteArray &cid);
// "https://" + the web-site host without its first label.
QUrl Home(const QString &domain);

// Hands the address to the desktop's URL service without waiting for or checking the
// result. Tests intercept it with QDesktopServices::setUrlHandler.
void Open(const QUrl &url);

} // namespace Links
