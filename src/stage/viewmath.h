#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

// Arithmetic of the player view, free of widgets.
namespace ViewMath {

// Where a video of videoWidth × videoHeight goes in a view of w × h, keeping its
// aspect ratio: full height and centred horizontally, or full width and centred vertically.
QRect Letterbox(int w, int h, int videoWidth, int videoHeight);

// Where the painter surface of w × h draws a picture of pictureWidth × pictureHeight: at its
// own size, centred, when it is what the scaler makes for that surface (PlayMath::PictureSize:
// less than 16 pixels narrower, shorter by what that takes off in the picture's shape and at
// most 2 rows more, never larger), so that no pixel is scaled twice; otherwise (a picture of the size before a resize) stretched over the surface.
QRect PicturePlace(int w, int h, int pictureWidth, int pictureHeight);

// A time of `seconds` written with a time format ("ss", "m:ss", "mm:ss" or "h:mm:ss").
QString FormatTime(int seconds, const QString &format);

// The format of an item's times: "ss" up to 59 s, "m:ss" up to 599 s, "mm:ss" up to 3599 s,
// else "h:mm:ss".
QString TimeFormat(int duration);

// The time label's text: "position/duration", or "-remaining/duration".
QString TimeText(int position, int duration, bool remaining, const QString &format);

// The volume icon's SVG text for a volume of 0..100: the first wave's "opacity: 1;"
// becomes value × 0.02 and the second's "opacity: 0;" becomes (value − 50) × 0.02.
QByteArray VolumeSvg(const QByteArray &svg, int value);

// The bars' idle counter: Controls(true) resets it and shows; Controls(false) counts
// one tick and hides at the third tick after activity.
struct AutoHide
{
    int ticks = 0;
    bool visible = true;
    void Activity()
    {
        ticks = 0;
        visible = true;
    }
    // True when this tick changes visibility to hidden.
    bool Tick()
    {
        if (ticks++ != 2)
            return false;
        visible = false;
        return true;
    }
};

} // namespace ViewMath
