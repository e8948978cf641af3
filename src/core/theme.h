#pragma once

#include <QList>
#include <QString>

class QColor;
class QPalette;

namespace Theme {

// The application-wide style sheet: rules written back to back, "selector {declarations}".
QString StyleSheet();

// The skin's accent colour (heads, checked boxes, progress) and the track a progress bar
// runs on.
QColor Accent();
QColor Track();
// The colour of keyboard focus frames (the skin's accent).
QColor FocusColour();

// The default palette with the Disabled Light role made fully transparent, so that
// disabled text has no embossed shadow.
QPalette Palette(const QPalette &base);

// Registers the interface fonts compiled into the binary (":/font/fn.ttf", "fb.ttf" and
// "ft.ttf", in that order) with the font database and returns their ids (-1 for a font that
// could not be added). They are stored uncompressed and read in place; given a resource path
// instead, Qt would copy each font onto the heap once when it is added and once more when it
// is first drawn.
QList<int> AddFonts();

} // namespace Theme
