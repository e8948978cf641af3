/*
 * Turns progress, slider positions and chapter starts into angles, text and pixel runs. The
 * functions keep no state, so equal input gives equal output.
 */
#include "widgetmath.h"

#include <algorithm>
#include <cmath>

namespace WidgetMath {

Arc RingArc(double p, int t)
{
    // Both branches give 225° and 315° at p = 1, and the span is 45° at p = 0 and p = 2, where the
    // start has made two full turns, so the loop shows no jump.
    int a, b;
    if (p <= 1) {
        a = int(225 * p * 16);
        b = int((45 + 270 * p) * 16);
    } else {
        a = int((495 * p - 270) * 16);
        b = int((585 - 270 * p) * 16);
    }
    return {-(a + t / 2), -b};
}

QString Percent(double progress)
{
    return QString::number(std::llround(progress * 100)) + QLatin1Char('%');
}

QVector<Band> SliderBands(int w, int value, int maximum, double fetchedFraction, const QVector<int> &chapters)
{
    const int max = maximum > 0 ? maximum : 1;
    const int fetched = int(std::lround(w * fetchedFraction));
    const int played = int(std::lround(double(value) * w / max));
    QVector<Band> bands;
    auto add = [&](int from, int to, Band::Kind kind) {
        if (to >= from)
            bands.append({from, to, kind});
    };
    int u = 0;
    for (int start : chapters) {
        const int b = int(std::lround(double(start) * w / max));
        // With w and max 100, a chapter at 50 gives the track 0..48 and the next piece starts at
        // 51.
        add(u, b - 2, Band::Track);
        add(u, std::min(fetched, b - 1) - 1, Band::Fetched);
        add(u, std::min(played, b - 1) - 1, Band::Played);
        u = b + 1;
    }
    add(u, w - 1, Band::Track);
    add(u, std::min(fetched, w) - 1, Band::Fetched);
    add(u, std::min(played, w) - 1, Band::Played);
    return bands;
}

int ChapterAt(int x, int width, int maximum, const QVector<int> &chapters)
{
    if (maximum <= 0)
        return -1;
    int found = -1;
    // qint64, because a start of 2,000,000 times a width of 1,198 already overflows an int.
    for (int i = 0; i < chapters.size(); ++i)
        if (qint64(chapters[i]) * (width - 2) / maximum <= x)
            found = i;
    return found;
}

double FetchedEdge(int width, double fetched) { return width * fetched; }

} // namespace WidgetMath
