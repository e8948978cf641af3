#pragma once

#include <QRect>
#include <QString>

// Arithmetic of the text view, the image view and the aspect-keeping label, kept free
// of widgets. All sizes in device-independent pixels.
namespace ViewLayout {

// The text view's HTML: a centred title of the lower-cased name, then the text with
// DropBreaks applied.
QString TextPage(const QString &name, const QString &text);

// Drops a line break that stands, white space aside, right before a pre or img element:
// every match of "<br/?>\s*<(pre|img)" becomes "<\1".
QString DropBreaks(const QString &text);

// Width left for images in a text view `viewWidth` wide: width − 1, and 41 less again
// when the page holds images.
int ImageSpace(int viewWidth, bool hasImages);

// An image's shown width: its natural width, never more than `space` (−1, an image that
// could not be measured, stays −1).
int ImageWidth(int naturalWidth, int space);

// Where the image view draws, for a view w × h.
struct ImageRects
{
    QRect background; // the blurred copy: a little over a square of the larger side; covers the view
    QRect image;      // the image, a centred square of two thirds of the smaller side
};
ImageRects ImageGeometry(int w, int h);

// Height of a label `width` wide showing an image naturalWidth × naturalHeight
// (64-bit product, integer division); 0 when naturalWidth is 0.
int ProportionalHeight(int width, int naturalWidth, int naturalHeight);

} // namespace ViewLayout
