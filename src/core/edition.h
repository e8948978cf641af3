#pragma once

#include <QString>
#include <QStringList>

// The constants fixed when the player is built for an edition. Hosts, the edition
// identifier and the extra certificate authorities can be overridden at run time
// through the environment, for deployment and for tests:
//   LUMORA_API_HOST     course-service host, optionally host:port
//   LUMORA_WEB_HOST     edition web-site host
//   LUMORA_CDN_PATTERN  content-network host pattern of the media fetcher (one %1: host number)
//   LUMORA_DL_HOST      content-network host name of the download worker
//   LUMORA_EDITION      edition identifier, 24 lower-case hexadecimal digits
//   LUMORA_CA_FILE      PEM file with extra trusted certificate authorities
namespace Edition {

inline constexpr const char *Name = "Lumora";
inline constexpr const char *Version = "5.3.3.33";
inline constexpr int Build = 33;
inline constexpr int Platform = 2;
inline constexpr const char *Languages = "English&Farsi";
inline constexpr const char *PreferredLanguage = "fa";

QString apiHost();
QString webHost();
QString cdnPattern();
QString dlHost();
QString identifier();
QString caFile();

QStringList offeredLanguages();

// "https://<api host>/?p=<platform>&v=<build>&u=<edition identifier>"
QString apiAddress();

// The web-site base with its language folder: host + the first three characters of
// "/" + language, lower-cased ("English" gives "/en", "Farsi" gives "/fa").
QString domainFor(const QString &language);

} // namespace Edition
