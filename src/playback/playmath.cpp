/*
 * Turns settings, stream facts and positions into filter argument strings, picture sizes, colour
 * coefficients, sample formats, start seconds and drop or wait decisions. The free functions keep
 * no state: the result follows from the arguments alone. WatchRecord and ResumeGuard do carry
 * state between calls and take no lock, so their calls must come one after another. A record is
 * fed through Report and ended by Close; ViewPayload then packs its stretches into bytes.
 * ResumeGuard borrows ResumeAt's rule to judge whether a stored point is still worth keeping.
 */
#include "playmath.h"

#include "service/servicebody.h"

#include <QtEndian>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPlay, "lumora.play")

namespace PlayMath {

QString Number(double value) { return QString::number(value, 'g', 6); }

QString ScaleFlags(int vquality)
{
    switch (vquality) {
    case 3: return QStringLiteral("neighbor");
    case 2: return QStringLiteral("bilinear");
    default: return QStringLiteral("bicubic");
    }
}

QString VinArgs(int width, int height, int pixelFormat, int sarNum, int sarDen, int tbNum, int tbDen)
{
    return QStringLiteral("width=%1:height=%2:pix_fmt=%3:sar=%4/%5:time_base=%6/%7")
        .arg(width)
        .arg(height)
        .arg(pixelFormat)
        .arg(sarNum)
        .arg(sarDen)
        .arg(tbNum)
        .arg(tbDen);
}

QString VscaleArgs(int width, int height, int vquality)
{
    return QStringLiteral("w=%1:h=%2:flags=%3")
        .arg(width)
        .arg(height)
        .arg(ScaleFlags(vquality));
}

QString MatrixName(Matrix matrix)
{
    switch (matrix) {
    case Matrix::Bt709: return QStringLiteral("bt709");
    case Matrix::Bt2020: return QStringLiteral("bt2020");
    default: return QStringLiteral("bt601");
    }
}

QString RangeName(bool full) { return full ? QStringLiteral("full") : QStringLiteral("limited"); }

// %1 appears twice, so reading and writing use the same matrix and scaling never converts between
// matrices. Limited Bt709 written as RGB gives bt709, bt709, limited, full.
QString ColourArgs(Colour colour, bool toRgb)
{
    return QStringLiteral("in_color_matrix=%1:out_color_matrix=%1:in_range=%2:out_range=%3")
        .arg(MatrixName(colour.matrix), RangeName(colour.full), RangeName(toRgb || colour.full));
}

YuvToRgb ShaderCoefficients(Colour colour)
{
    // The luma weights of red and blue; green's is what is left.
    double kr = 0.299, kb = 0.114;
    if (colour.matrix == Matrix::Bt709)
        kr = 0.2126, kb = 0.0722;
    else if (colour.matrix == Matrix::Bt2020)
        kr = 0.2627, kb = 0.0593;
    const double kg = 1 - kr - kb;
    // Limited range puts black at 16 and white at 235, the colour differences at 128 ± 112.
    const double ys = colour.full ? 1.0 : 255.0 / 219, cs = colour.full ? 1.0 : 255.0 / 224;
    // Columns are Y, Cb, Cr, so the zeros say that red takes nothing from Cb and blue nothing from
    // Cr. For limited Bt709, ys is 255/219 = 1.164 and red's Cr factor 2 × 0.7874 × 255/224 =
    // 1.793.
    const double m[9] = {ys, 0, 2 * (1 - kr) * cs,
                         ys, -2 * kb * (1 - kb) / kg * cs, -2 * kr * (1 - kr) / kg * cs,
                         ys, 2 * (1 - kb) * cs, 0};
    YuvToRgb c{};
    for (int i = 0; i < 9; ++i)
        c.matrix[i] = float(m[i]);
    // Only luma's zero point depends on the range; the colour differences are centred on 128 in
    // both.
    c.offset[0] = colour.full ? 0.0f : float(16.0 / 255);
    c.offset[1] = c.offset[2] = float(128.0 / 255);
    return c;
}

Size PictureSize(int areaWidth, int areaHeight, int videoWidth, int videoHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || videoWidth <= 0 || videoHeight <= 0)
        return {areaWidth, areaHeight};
    // Adding half the divisor rounds to nearest; 64 bits keep the product of two pixel sizes from
    // overflowing.
    const auto rescale = [](int64_t a, int64_t b, int64_t c) { return (a * b + c / 2) / c; };
    // The largest picture of the video's shape that fits (rounded to the nearest pixel).
    int w = int(qMin<int64_t>(areaWidth, rescale(areaHeight, videoWidth, videoHeight)));
    int h = int(qMin<int64_t>(areaHeight, rescale(areaWidth, videoHeight, videoWidth)));
    // A 1920 × 1080 video in 1000 × 700 first fits as 1000 × 563; the width drops to 992, and the
    // height is worked out again as 558 so that the shape holds.
    if (w >= 16) {
        w &= ~15;
        h = int(qMin<int64_t>(h, rescale(w, videoHeight, videoWidth)));
    }
    if (h >= 2)
        h &= ~1;
    // A very flat or narrow video can round to 0 on one side: 1000 × 1 in 100 × 100 gives height
    // 0, raised to 1 here.
    return {qMax(w, 1), qMax(h, 1)};
}

int RefillMs(int missing, int bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return 3;
    // Rounds up, so the sleep does not end before the space is free: at 176400 bytes/s, 1764
    // missing bytes give 10 ms and 1765 give 11. A negative `missing` counts as 0 and gives the 2
    // ms minimum.
    return int(qBound<int64_t>(2, (int64_t(qMax(missing, 0)) * 1000 + bytesPerSecond - 1) / bytesPerSecond, 20));
}

QString AinArgs(int sampleRate, const QString &sampleFormat, uint64_t layoutMask, int tbNum, int tbDen)
{
    return QStringLiteral("sample_rate=%1:sample_fmt=%2:channel_layout=0x%3:time_base=%4/%5")
        .arg(sampleRate)
        .arg(sampleFormat)
        .arg(QString::number(qulonglong(layoutMask), 16).toUpper())
        .arg(tbNum)
        .arg(tbDen);
}

QString AtempoArgs(double rate) { return QStringLiteral("tempo=") + Number(rate); }

double Volume(int aamp, double gain) { return (aamp + 1) * gain; }

QString AvolumeArgs(int aamp, double gain) { return QStringLiteral("volume=") + Number(Volume(aamp, gain)); }

QString AformatArgs(int sampleRate, const QString &sampleFormat, int channels)
{
    const QString layout = channels == 1   ? QStringLiteral("mono")
                           : channels == 2 ? QStringLiteral("stereo")
                                           : QString::number(channels) + QLatin1Char('c');
    return QStringLiteral("sample_rates=%1:sample_fmts=%2:channel_layouts=%3").arg(sampleRate).arg(sampleFormat).arg(layout);
}

bool QueueFull(int queued, int pictures, bool picture)
{
    // With 10 frames queued, 3 of them pictures, another picture waits while a sound frame still
    // goes in.
    return queued >= QueueLimit || (picture && pictures >= PictureLimit);
}

bool DropFrame(double n, double rate, int queued, bool showNext, int droppedInRow)
{
    if (n <= 1 || showNext || droppedInRow >= MaxDropsInRow)
        return false;
    // At rate 1.5 the remainders for n = 2, 3, 4 are 0.5, 0 and 1, so every third frame goes and
    // two thirds remain, shown 1.5 times as fast. At rate 1 the remainder is 0 and only the queue
    // test can drop. The check on rate keeps fmod from dividing by 0.
    return (rate > 0 && std::fmod(n, rate) >= 1) || queued < 4;
}

int ShownWidth(int width, int sarNum, int sarDen)
{
    if (width <= 0 || sarNum <= 0 || sarDen <= 0 || sarNum == sarDen || int64_t(sarNum) > 8 * int64_t(sarDen) ||
        8 * int64_t(sarNum) < int64_t(sarDen))
        return width;
    // 720 pixels at 16:15 give (11520 + 7) / 15 = 768.
    return int((int64_t(width) * sarNum + sarDen / 2) / sarDen);
}

int ResumeAt(int playableUntil, int resume, int duration)
{
    // For an item of 600 s, 569 can be resumed, while 570 leaves exactly 30 s and starts from 0.
    if (resume > 0 && playableUntil > resume && duration - resume > 30)
        return resume;
    return 0;
}

int StartAt(int playableUntil, int second, int duration)
{
    if (second > 0 && playableUntil > second && second < duration)
        return second;
    return 0;
}

SampleFormat ChooseSample(SampleType preferred, int preferredBits, const QString &asample)
{
    SampleType type = preferred;
    int bits = preferredBits;
    if (asample == QLatin1String("Int16")) {
        type = SampleType::SignedInt;
        bits = 16;
    } else if (asample == QLatin1String("Int32")) {
        type = SampleType::SignedInt;
        bits = 32;
    } else if (asample == QLatin1String("Float")) {
        type = SampleType::Float;
        bits = 32;
    } else if (asample == QLatin1String("UInt8")) {
        type = SampleType::UnSignedInt;
        bits = 8;
    }
    switch (type) {
    case SampleType::SignedInt:
        if (bits == 32)
            return {SampleType::SignedInt, 32, QStringLiteral("s32")};
        // Signed sizes other than 32, such as 24, end up as 16 bits.
        return {SampleType::SignedInt, 16, QStringLiteral("s16")};
    case SampleType::UnSignedInt:
        return {SampleType::UnSignedInt, 8, QStringLiteral("u8")};
    case SampleType::Float:
        return {SampleType::Float, 32, QStringLiteral("flt")};
    case SampleType::Unknown:
        break;
    }
    return {SampleType::SignedInt, 16, QStringLiteral("s16")};
}

int16_t Units(int seconds)
{
    const long v = std::lround(seconds * 0.2);
    // Clamped because a plain cast would wrap: 32767 units are 163835 s.
    return int16_t(qBound<long>(std::numeric_limits<int16_t>::min(), v, std::numeric_limits<int16_t>::max()));
}

void WatchRecord::Report(int value, bool jumped)
{
    if (jumped) {
        // Must run before `last` is overwritten, as it still holds the second before the jump.
        // After 0 to 40 s, a jump to 100 stores (0, 8) and the new run starts at 100.
        if (last - runStart > 5)
            views.append({Units(runStart), Units(last)});
        runStart = value;
    }
    last = value;
    reported = true;
}

void WatchRecord::Close()
{
    if (last - runStart > 5)
        views.append({Units(runStart), Units(last)});
    // `views` is left alone; the caller takes the stretches and clears them.
    runStart = last = 0;
    reported = false;
}

QVector<VView> WatchRecord::SoFar() const
{
    QVector<VView> all = views;
    if (last - runStart > 5)
        all.append({Units(runStart), Units(last)});
    return all;
}

void ResumeGuard::Begin(int asked, int from, int duration)
{
    if (asked == Unknown)
        keepUpTo = std::numeric_limits<int>::max();
    else if (asked > 0 && from == 0 && ResumeAt(std::numeric_limits<int>::max(), asked, duration) != 0)
        keepUpTo = asked;
    else
        keepUpTo = -1;
}

void ResumeGuard::Report(int position)
{
    if (keepUpTo >= 0 && keepUpTo != std::numeric_limits<int>::max() && position > keepUpTo)
        keepUpTo = -1;
}

QByteArray ViewPayload(const QByteArray &itemId, const QVector<VView> &views)
{
    QByteArray out = ServiceBody::Field12(itemId);
    for (const VView &v : views) {
        // Four bytes per stretch, the same on every host: (0, 8) becomes 00 00 00 08.
        char b[4];
        qToBigEndian<qint16>(v.start, b);
        qToBigEndian<qint16>(v.end, b + 2);
        out.append(b, 4);
    }
    return out;
}

} // namespace PlayMath
