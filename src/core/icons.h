#pragma once

#include <QMap>
#include <QPixmap>
#include <QString>

// Small named pixmaps shared by the course page and the segment heads.
namespace Icon {

extern QMap<QString, QPixmap> Icons;

// Fills the table; needs the application object and the resources.
void Fill();

// The pixmap of `name`, or an empty pixmap for a name not in the table.
QPixmap Get(const QString &name);

} // namespace Icon
