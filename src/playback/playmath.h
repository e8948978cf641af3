#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QVector>
#include <cstdint>

// Playback rules free of widgets, threads and the decoding library: the filter argument
// strings and command values, the video frame-drop rule, the resume rule, the output
// sample-format choice and the watched-stretch record. Pure functions; any thread.
Q_DECLARE_LOGGING_CATEGORY(lcPlay)

namespace PlayMath {

// A value for a filter argument or command: at most 6 significant digits, shortest form
// (1.0 gives "1", 1.5 gives "1.5", 0.5 + 0.1 × 6 gives "1.1").
QString Number(double value);

// The scaler's flags for the "vquality" setting: 3 "neighbor", 2 "bilinear", else "bicubic".
QString ScaleFlags(int vquality);

// "buffer" source of the video graph.
QString VinArgs(int width, int height, int pixelFormat, int sarNum, int sarDen, int tbNum, int tbDen);
// "scale": the picture's size in device pixels (PictureSize: the aspect is kept there).
QString VscaleArgs(int width, int height, int vquality);
// The size the scaler gives a video of videoWidth × videoHeight shown in an area of
// areaWidth × areaHeight device pixels: the largest picture of the video's shape that fits,
// its width then rounded down to a multiple of 16, its height following the width and
// rounded down to an even number (a fitted width under 16 or height under 2 is kept). Both
// roundings let libswscale take its vector paths (its AVX2 horizontal scaler wants widths of
// multiples of 16, its fast YUV to RGB conversion even heights); the surface centres the
// picture, the few pixels it lacks stay black. A size of 0 or less anywhere gives the area itself.
struct Size
{
    int width = 0, height = 0;
    bool operator==(const Size &o) const { return width == o.width && height == o.height; }
};
Size PictureSize(int areaWidth, int areaHeight, int videoWidth, int videoHeight);

// The YCbCr matrix and range a picture's samples are read with (VGraph::PictureColour picks
// them from the picture's tags and format). The painter surface's pictures come out as
// full-range RGB; the GPU surface's shader writes the same.
enum class Matrix { Bt601, Bt709, Bt2020 };
struct Colour
{
    Matrix matrix = Matrix::Bt601;
    bool full = false;  // full range (0-255), else limited (16-235, 16-240)
    bool operator==(const Colour &o) const { return matrix == o.matrix && full == o.full; }
    bool operator!=(const Colour &o) const { return !(*this == o); }
};
// The scaler's name of a matrix ("bt601", "bt709", "bt2020"); of a range ("full", "limited").
QString MatrixName(Matrix matrix);
QString RangeName(bool full);
// The "scale" filter's colour options for pictures of `colour`: the matrix for reading and
// writing, the range read, and the range written: full when the filter writes RGB (toRgb),
// else the input's (a scaling step that keeps the planes leaves their range alone).
QString ColourArgs(Colour colour, bool toRgb);
// The conversion of the GPU surface's shader: rgb = matrix × (yuv − offset), where yuv are
// the 8-bit samples as the textures give them (sample / 255) and rgb is full range, 0 to 1.
// The matrix is row by row (matrix[3 * row + column]: rows R, G, B; columns Y, Cb, Cr).
struct YuvToRgb
{
    float matrix[9];
    float offset[3];
};
YuvToRgb ShaderCoefficients(Colour colour);
// "abuffer" source of the audio graph; the layout mask is written in hexadecimal (0x60F).
QString AinArgs(int sampleRate, const QString &sampleFormat, uint64_t layoutMask, int tbNum, int tbDen);
// "atempo" with the playback rate; the command value of "tempo" is Number(rate).
QString AtempoArgs(double rate);
// The volume factor: (aamp + 1) × gain.
double Volume(int aamp, double gain);
// "volume" with Volume(aamp, gain); the command value of "volume" is Number(Volume(...)).
QString AvolumeArgs(int aamp, double gain);
// "aformat": the output device's rate, sample-format name and channel count; one and two
// channels are named layouts (mono, stereo), so that more channels are mixed down by theirs.
QString AformatArgs(int sampleRate, const QString &sampleFormat, int channels);

// How long the audio output thread sleeps while the device lacks `missing` bytes of free
// space, at `bytesPerSecond`: the time the device takes to play them, within 2 and 20 ms (3
// without a known rate). Short enough for pause, stop and the stall check to act at once.
int RefillMs(int missing, int bytesPerSecond);

// The audio output queue: at most QueueLimit frames in decoding order, of which at most
// PictureLimit pictures (100 ms at 30 frames/s, as much sound again as the device's own
// 100 ms holds; a 1080p RGB32 picture is 8 MB, and besides these only the one on its way to
// the screen and the one shown are alive). Whether a frame (a picture or not) must wait.
constexpr int QueueLimit = 31;
constexpr int PictureLimit = 3;
bool QueueFull(int queued, int pictures, bool picture);

// Whether the decoder drops the n-th video frame since a start or a seek (n counts from 1)
// before it reaches the video graph. The first frame and a frame that must show after a
// seek are always kept; otherwise a frame is dropped when fmod(n, rate) ≥ 1 (speeds above
// 1 keep the source frame rate on screen) or when fewer than 4 frames wait in the audio
// output queue (the sound is about to run dry) — but never more than MaxDropsInRow in a row
// (`droppedInRow` before this one): a machine that cannot keep up with a large picture
// still shows every sixth one, instead of none.
constexpr int MaxDropsInRow = 5;
bool DropFrame(double n, double rate, int queued, bool showNext, int droppedInRow);

// The width a picture of `width` pixels with sample aspect ratio sarNum:sarDen is shown at
// (rounded to the nearest pixel): the width itself for square pixels, an unknown ratio
// (0 or negative terms) or one beyond 1:8…8:1, which no real source has.
int ShownWidth(int width, int sarNum, int sarDen);

// The resume rule: where playback of an item starts, in seconds, given the playable-until
// time t, the stored resume second and the item's duration (seconds). Returns the resume
// second when t > resume and more than 30 s remain after it; else 0 (the beginning).
int ResumeAt(int playableUntil, int resume, int duration);
// Where a start asked for at `second` (a place the learner chose, not a resume point) begins:
// that second when it lies within the item and before the playable-until time t; else 0.
int StartAt(int playableUntil, int second, int duration);

// Output sample formats of the audio device, as far as the graph and the FIFO need them.
enum class SampleType { Unknown, SignedInt, UnSignedInt, Float };
struct SampleFormat
{
    SampleType type = SampleType::SignedInt;
    int bits = 16;
    QString name = QStringLiteral("s16");  // "s16", "s32", "u8" or "flt" ("aformat")
};
// The device's preferred sample type and size, overridden by the "asample" setting
// ("Int16", "Int32", "Float", "UInt8"; anything else keeps the preferred type), then
// normalised to one of the four formats the graph can produce.
SampleFormat ChooseSample(SampleType preferred, int preferredBits, const QString &asample);

// One watched stretch: start and end in 5-second units (seconds × 0.2, rounded to nearest).
struct VView
{
    int16_t start = 0;
    int16_t end = 0;
    bool operator==(const VView &o) const { return start == o.start && end == o.end; }
};
int16_t Units(int seconds);

// The stretches of one media item that were watched: fed with every position report and
// closed when the item stops. A stretch is recorded only when it lasted more than 5 s.
struct WatchRecord
{
    int last = 0;      // last reported second
    int runStart = 0;  // where the current uninterrupted run began, seconds
    bool reported = false;  // a position was reported since the item started
    QVector<VView> views;

    // A position report: a jump closes the run so far and starts a new one at value.
    void Report(int value, bool jumped);
    // The item stops: closes the current run; last and runStart go back to 0.
    void Close();
    // What a report made now would hold: the recorded stretches and the run under way up to
    // `last`, when it is long enough; the record itself is unchanged.
    QVector<VView> SoFar() const;
};

// Whether a run may store its position as the item's resume point. A run asked to resume at
// `asked` seconds that started from 0 because the file was not there yet keeps the stored
// point until it plays past it; so does a run whose stored point could not be read.
struct ResumeGuard
{
    static constexpr int Unknown = -2;  // `asked` when the stored point could not be read
    int keepUpTo = -1;  // positions up to this second leave the stored point alone; -1 none

    // The run started from `from` (Decoder::Started) after asking for `asked`, of an item of
    // `duration` seconds (ResumeAt's rule tells a point held back by the fetch from one too
    // close to the end, which starts afresh on purpose).
    void Begin(int asked, int from, int duration);
    // A position report of the run.
    void Report(int position);
    bool MayStore() const { return keepUpTo < 0; }
};

// The payload of a viewing report: the item's id as a 12-byte field (ServiceBody::Field12),
// then each stretch's start and end as 16-bit big-endian numbers.
QByteArray ViewPayload(const QByteArray &itemId, const QVector<VView> &views);

} // namespace PlayMath
