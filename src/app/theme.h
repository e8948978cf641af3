#pragma once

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

} // namespace Theme
