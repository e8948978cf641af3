/*
 * Renders SVG resources into a table of named pixmaps, which Get then reads; before Fill has run,
 * each lookup gives an empty pixmap.
 */
#include "icons.h"

#include <QIcon>
#include <QTransform>

namespace Icon {

QMap<QString, QPixmap> Icons;

void Fill()
{
    auto load = [](const char *file, int size) {
        return QIcon(QStringLiteral(":/img/") + QLatin1String(file)).pixmap(size, size);
    };
    for (const char *name : {"vid", "aud", "exm", "txt", "dls"})
        Icons.insert(QLatin1String(name), load((QByteArray(name) + ".svg").constData(), 13));
    Icons.insert(QStringLiteral("uw"), load("arrow.svg", 15));
    // The rotated arrows are made from entries already in the table, so "uw" and "ub" must be
    // inserted first.
    Icons.insert(QStringLiteral("dw"), Icons.value(QStringLiteral("uw")).transformed(QTransform().rotate(180)));
    Icons.insert(QStringLiteral("ub"), load("arrow_b.svg", 15));
    Icons.insert(QStringLiteral("db"), Icons.value(QStringLiteral("ub")).transformed(QTransform().rotate(180)));
}

QPixmap Get(const QString &name) { return Icons.value(name); }

} // namespace Icon
