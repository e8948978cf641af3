#include "viewmath.h"

#include <QTime>
#include <cmath>
#include <cstdint>

namespace ViewMath {

QRect Letterbox(int w, int h, int videoWidth, int videoHeight)
{
    if (videoWidth <= 0 || videoHeight <= 0)
        return QRect(0, 0, w, h);
    const int e = int(std::lround(double(h) * videoWidth / videoHeight));
    const int u = int(std::lround(double(videoHeight) * w / videoWidth));
    if (h < u)
        return QRect((w - e) / 2, 0, e, h);
    return QRect(0, (h - u) / 2, w, u);
}

QRect PicturePlace(int w, int h, int pictureWidth, int pictureHeight)
{
    const int dw = w - pictureWidth, dh = h - pictureHeight;
    // Narrower by less than 16 pixels, and shorter by what that takes off in the picture's
    // shape plus at most 2 rows.
    if (dw >= 0 && dw < 16 && dh >= 0 && int64_t(dh) * pictureWidth <= int64_t(dw) * pictureHeight + 2 * int64_t(pictureWidth))
        return QRect(dw / 2, dh / 2, pictureWidth, pictureHeight);
    return QRect(0, 0, w, h);
}

QString FormatTime(int seconds, const QString &format)
{
    return QTime(0, 0).addSecs(seconds).toString(format);
}

QString TimeFormat(int duration)
{
    return duration <= 59    ? QStringLiteral("ss")
           : duration <= 599  ? QStringLiteral("m:ss")
           : duration <= 3599 ? QStringLiteral("mm:ss")
                              : QStringLiteral("h:mm:ss");
}

QString TimeText(int position, int duration, bool remaining, const QString &format)
{
    const QString shown = remaining ? QStringLiteral("-") + FormatTime(duration - position, format)
                                    : FormatTime(position, format);
    return shown + QLatin1Char('/') + FormatTime(duration, format);
}

QByteArray VolumeSvg(const QByteArray &svg, int value)
{
    // Both markers are replaced in the original text, so that the first wave's new
    // value is never taken for the second marker.
    const QByteArray first = "opacity: 1;", second = "opacity: 0;";
    QByteArray text;
    for (int i = 0; i < svg.size();) {
        if (svg.mid(i, first.size()) == first) {
            text += "opacity: " + QByteArray::number(value * 0.02) + ';';
            i += first.size();
        } else if (svg.mid(i, second.size()) == second) {
            text += "opacity: " + QByteArray::number((value - 50) * 0.02) + ';';
            i += second.size();
        } else {
            text += svg.at(i++);
        }
    }
    return text;
}

} // namespace ViewMath
