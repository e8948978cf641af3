/*
 * Stateless string helpers behind the choice of interface language, its text direction and its
 * translation resource.
 */
#include "language.h"

namespace Language {

int PreselectRow(const QStringList &entries, const QString &preferred, const QString &systemLanguage)
{
    const QString wanted = preferred.isEmpty() ? systemLanguage : preferred;
    const int row = entries.indexOf(wanted);
    // indexOf gives -1 for no match, while row 0 is a valid match.
    return row >= 0 ? row : 1;
}

bool IsLeftToRight(const QString &direction) { return direction == QLatin1String("ltr"); }

QString TranslationFile(const QString &language) { return QStringLiteral(":/qm/") + language + QStringLiteral(".qm"); }

} // namespace Language
