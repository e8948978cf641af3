#pragma once

#include <QString>
#include <QStringList>

namespace Language {

// The row preselected in the first-run language list: the entry equal to `preferred`,
// or, when `preferred` is empty, the one equal to the system language's English name;
// row 1 when nothing is equal.
int PreselectRow(const QStringList &entries, const QString &preferred, const QString &systemLanguage);

// The interface runs left to right only when the translated "direction" key says "ltr".
bool IsLeftToRight(const QString &direction);

// Translation resource of a language: ":/qm/<language>.qm" (the loader also tries it
// without the suffix, which is how the resources are named).
QString TranslationFile(const QString &language);

} // namespace Language
