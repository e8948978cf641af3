/*
 * Computes markup, widths and rectangles from the arguments alone, keeping no state between calls.
 */
#include "viewlayout.h"

#include <QRegularExpression>
#include <algorithm>

namespace ViewLayout {

QString TextPage(const QString &name, const QString &text)
{
    return QStringLiteral("<h2 style='text-align: center;'>") + name.toLower() + QStringLiteral("</h2>") +
           DropBreaks(text);
}

QString DropBreaks(const QString &text)
{
    // Of several breaks in a row only the last is dropped: "<br><br><img" becomes "<br><img".
    static const QRegularExpression br(QStringLiteral("<br/?>\\s*<(pre|img)"));
    return QString(text).replace(br, QStringLiteral("<\\1"));
}

int ImageSpace(int viewWidth, bool hasImages)
{
    return viewWidth - 1 - (hasImages ? 41 : 0);
}

int ImageWidth(int naturalWidth, int space)
{
    return std::min(naturalWidth, space);
}

ImageRects ImageGeometry(int w, int h)
{
    // For 600 × 300: s 600, m 10, t 300, k 100, so the background is 610 × 620 at (-10, -150) and
    // the image 200 × 200 at (200, 50).
    const int s = std::max(w, h);
    const int m = s / 60;
    const int t = std::min(w, h);
    const int k = t / 3;
    return {QRect((w - s) / 2 - m, (h - s) / 2, s + m, s + 2 * m),
            QRect((w - t + k) / 2, (h - t + k) / 2, t - k, t - k)};
}

int ProportionalHeight(int width, int naturalWidth, int naturalHeight)
{
    if (naturalWidth == 0) return 0;
    // Multiplying before dividing keeps the ratio: 300 wide for 400 × 200 gives 150.
    return int(qint64(width) * naturalHeight / naturalWidth);
}

} // namespace ViewLayout
