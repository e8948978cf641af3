/*
 * Supplies the hosts, certificate path, edition identifier and languages, and builds the service
 * and web addresses from them. The overridable values are read from the environment at each call;
 * nothing is cached.
 */
#include "edition.h"

#include <QRegularExpression>

namespace Edition {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
QString fromEnv(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

QString apiHost() { return fromEnv("LUMORA_API_HOST", "api.lumora.example"); }
QString webHost() { return fromEnv("LUMORA_WEB_HOST", "www.lumora.example"); }
QString cdnPattern() { return fromEnv("LUMORA_CDN_PATTERN", "s%1.cdn.lumora.example"); }
QString dlHost() { return fromEnv("LUMORA_DL_HOST", "cdn.lumora.example"); }
QString caFile() { return qEnvironmentVariable("LUMORA_CA_FILE"); }

QString identifier()
{
    static const QRegularExpression valid(QStringLiteral("^[0-9a-f]{24}$"));
    const QString value = qEnvironmentVariable("LUMORA_EDITION");
    return valid.match(value).hasMatch() ? value : QStringLiteral("4c756d6f7261ed1710000001");
}

QStringList offeredLanguages() { return QString::fromLatin1(Languages).split(QLatin1Char('&')); }

QString apiAddress()
{
    // The arguments fill only the last literal, so a '%' in the host is left alone.
    return QStringLiteral("https://") + apiHost() +
           QStringLiteral("/?p=%1&v=%2&u=%3").arg(Platform).arg(Build).arg(identifier());
}

QString domainFor(const QString &language)
{
    if (language.isEmpty())
        return QString();
    // Only the language part is cut: "/English" becomes "/En", then "/en".
    return webHost() + (QLatin1Char('/') + language).left(3).toLower();
}

} // namespace Edition
