#pragma once

#include <QByteArray>
#include <QString>

// The interface size: one factor for every text and control of the program, stored as
// "psize" (a percentage) in the configs table and applied at start-up through Qt's global
// scale factor, before the application object exists. No widgets.
namespace InterfaceSize {

// The sizes offered, in percent; the first is the default.
constexpr int Choices[] = {100, 125, 150, 200};

// `percent` when it is one of the choices, else 100.
int Valid(int percent);

// The value of QT_SCALE_FACTOR that applies `percent` on top of the desktop's own factor
// (`desktop`, the variable as the desktop set it: empty, or a number; anything that is not a
// positive number counts as 1). At 100 % this is `desktop` unchanged.
QByteArray ScaleFactor(const QByteArray &desktop, int percent);

// The stored size in the database file at `path`, read without writing or creating
// anything; 100 when the file, the table or the row is missing or unreadable, or the value
// is not one of the choices. Needs no application object (it uses SQLite's library directly).
int Stored(const QString &path);

} // namespace InterfaceSize
