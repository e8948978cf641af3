/*
 * Checks the calculations and small state holders behind playback: filter arguments, colour
 * conversion, picture size, queueing and frame dropping, start positions, watched stretches,
 * report bytes, and the stopping of runs. Pure functions are tested from tables, one call per row.
 * The objects that keep state are fed a sequence of calls, as a player would make them, and
 * checked for what remains. The order of calls matters in those tests, because a seek, a close or
 * a newer start changes what later calls mean.
 */
#include "playback/playmath.h"
#include "playback/runcontrol.h"
#include "service/servicebody.h"

#include <QtTest>

using namespace PlayMath;

class TestPlaybackLogic : public QObject
{
    Q_OBJECT

private slots:
    // The functions under test are called while the table is filled, so each row already holds the
    // finished text and the test itself only compares strings.
    void filterArguments_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vin") << VinArgs(1280, 720, 0, 1, 1, 1, 1000000)
                             << "width=1280:height=720:pix_fmt=0:sar=1/1:time_base=1/1000000";
        QTest::newRow("vscale high") << VscaleArgs(900, 506, 1)
                                     << "w=900:h=506:flags=bicubic";
        QTest::newRow("vscale medium") << VscaleArgs(10, 20, 2)
                                       << "w=10:h=20:flags=bilinear";
        QTest::newRow("vscale low") << VscaleArgs(10, 20, 3)
                                    << "w=10:h=20:flags=neighbor";
        // A quality outside 1 to 3 gets the same filter as quality 1.
        QTest::newRow("vscale other") << VscaleArgs(10, 20, 7)
                                      << "w=10:h=20:flags=bicubic";
        QTest::newRow("ain stereo") << AinArgs(44100, "fltp", 3, 1, 1000000)
                                    << "sample_rate=44100:sample_fmt=fltp:channel_layout=0x3:time_base=1/1000000";
        // The layout is written in hex with its prefix; in decimal 0x60F would read 1551.
        QTest::newRow("ain 5.1 in hex") << AinArgs(48000, "fltp", 0x60F, 1, 48000)
                                        << "sample_rate=48000:sample_fmt=fltp:channel_layout=0x60F:time_base=1/48000";
        QTest::newRow("atempo 1") << AtempoArgs(1.0) << "tempo=1";
        QTest::newRow("atempo 1.5") << AtempoArgs(1.5) << "tempo=1.5";
        // In floating point 6 * 0.1 + 0.5 may miss 1.1 by a tiny amount. Printing with six
        // significant digits hides that, so the filter gets "1.1".
        QTest::newRow("atempo slider 6") << AtempoArgs(6 * 0.1 + 0.5) << "tempo=1.1";
        QTest::newRow("atempo slider 35") << AtempoArgs(35 * 0.1 + 0.5) << "tempo=4";
        // The first argument changes how the volume is used: with 1, a volume of 0.5 comes out as
        // 1, while with 0 the value 0.33 is passed on as it is.
        QTest::newRow("volume 50 amp 1") << AvolumeArgs(1, 50 * 0.01) << "volume=1";
        QTest::newRow("volume 33 amp 0") << AvolumeArgs(0, 33 * 0.01) << "volume=0.33";
        // Named layouts: a 5.1 source is mixed down with its centre, not cut to its first channels.
        QTest::newRow("aformat") << AformatArgs(44100, "s16", 2) << "sample_rates=44100:sample_fmts=s16:channel_layouts=stereo";
        // The RGB step writes full range; a planes-keeping step keeps the range it reads.
        QTest::newRow("colour to rgb") << ColourArgs({Matrix::Bt709, false}, true)
                                       << "in_color_matrix=bt709:out_color_matrix=bt709:in_range=limited:out_range=full";
        QTest::newRow("colour planes") << ColourArgs({Matrix::Bt601, false}, false)
                                       << "in_color_matrix=bt601:out_color_matrix=bt601:in_range=limited:out_range=limited";
        QTest::newRow("colour full planes") << ColourArgs({Matrix::Bt2020, true}, false)
                                            << "in_color_matrix=bt2020:out_color_matrix=bt2020:in_range=full:out_range=full";
        QTest::newRow("aformat mono") << AformatArgs(8000, "flt", 1) << "sample_rates=8000:sample_fmts=flt:channel_layouts=mono";
        // Six significant digits, with no trailing zeros: 2/3 is rounded to 0.666667, while 0
        // stays "0" and does not become "0.000000".
        QTest::newRow("6 digits") << Number(2.0 / 3.0) << "0.666667";
        QTest::newRow("command 1.7") << Number(12 * 0.1 + 0.5) << "1.7";
        QTest::newRow("command 0") << Number(0.0) << "0";
    }
    void filterArguments()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void shaderCoefficients_data()
    {
        QTest::addColumn<int>("matrix");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QVector<int>>("yuv");
        QTest::addColumn<QVector<int>>("rgb");
        // The 75 % colour bars in limited range, as each matrix codes them.
        const QVector<int> bars[7] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                      {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
        const char *names[7] = {"white", "yellow", "cyan", "green", "magenta", "red", "blue"};
        // In limited range luma runs from 16 to 235, so 75 % white is 16 + 0.75 * 219 = 180. White
        // has no colour, so both differences sit at their middle, 128, and the two matrices agree
        // on it. They differ on the coloured bars.
        const QVector<int> bt601[7] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                                       {84, 184, 198},  {65, 100, 212}, {35, 212, 114}};
        const QVector<int> bt709[7] = {{180, 128, 128}, {168, 44, 136}, {145, 147, 44}, {133, 63, 52},
                                       {63, 193, 204},  {51, 109, 212}, {28, 212, 120}};
        // Both matrices must lead back to the same RGB bar from their own samples, so using one
        // matrix for the other's samples shows up in the coloured rows.
        for (int i = 0; i < 7; ++i) {
            QTest::addRow("bt601 limited %s", names[i]) << int(Matrix::Bt601) << false << bt601[i] << bars[i];
            QTest::addRow("bt709 limited %s", names[i]) << int(Matrix::Bt709) << false << bt709[i] << bars[i];
        }
        // Full range: black at 0, the colour differences over 0-255.
        QTest::newRow("bt601 full red") << int(Matrix::Bt601) << true << QVector<int>{76, 85, 255} << QVector<int>{255, 0, 0};
        QTest::newRow("bt601 full black") << int(Matrix::Bt601) << true << QVector<int>{0, 128, 128} << QVector<int>{0, 0, 0};
        QTest::newRow("bt709 full green") << int(Matrix::Bt709) << true << QVector<int>{182, 30, 12} << QVector<int>{0, 255, 0};
        QTest::newRow("bt2020 limited red") << int(Matrix::Bt2020) << false << QVector<int>{74, 97, 240} << QVector<int>{255, 0, 0};
        QTest::newRow("bt2020 limited black") << int(Matrix::Bt2020) << false << QVector<int>{16, 128, 128} << QVector<int>{0, 0, 0};
    }

    // The shader's conversion, done here as the shader does it, gives the colour each set of
    // samples stands for, within 2 of 255 (the samples are rounded). A wrong matrix is far off:
    // BT.709's cyan read as BT.601 has red at 16.
    void shaderCoefficients()
    {
        QFETCH(int, matrix);
        QFETCH(bool, full);
        QFETCH(QVector<int>, yuv);
        QFETCH(QVector<int>, rgb);
        // The matrix is stored row by row, one row for each of red, green and blue. The offsets
        // are subtracted from the samples, scaled to 0..1, before the multiplication.
        const YuvToRgb c = ShaderCoefficients({Matrix(matrix), full});
        for (int row = 0; row < 3; ++row) {
            double value = 0;
            for (int col = 0; col < 3; ++col)
                value += c.matrix[3 * row + col] * (yuv[col] / 255.0 - c.offset[col]);
            // Rounded samples can put a channel slightly below 0 or above 1, so it is clamped
            // before it is compared on the 0-255 scale.
            const double shown = qBound(0.0, value, 1.0) * 255;
            QVERIFY2(qAbs(shown - rgb[row]) <= 2,
                     qPrintable(QStringLiteral("channel %1 is %2, not %3").arg(row).arg(shown).arg(rgb[row])));
        }
    }

    void pictureSize_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("expected");
        // The width is bound by the view here: 930 goes down to 928, the next multiple of 16, and
        // the height follows as 928 * 9 / 16 = 522.
        QTest::newRow("930 x 600 view, 1080p") << QSize(930, 600) << QSize(1920, 1080) << QSize(928, 522);
        QTest::newRow("full screen 1080p") << QSize(1920, 1080) << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("window with side bar") << QSize(549, 600) << QSize(1920, 1080) << QSize(544, 306);
        // The height binds: 500 * 16 / 9 is about 889 columns, cut to 880. That gives 495 rows,
        // and the odd one is dropped, leaving 494.
        QTest::newRow("height bound") << QSize(1280, 500) << QSize(1920, 1080) << QSize(880, 494);
        QTest::newRow("portrait") << QSize(930, 600) << QSize(1080, 1920) << QSize(336, 596);
        QTest::newRow("4:3 in 16:9") << QSize(1280, 720) << QSize(640, 480) << QSize(960, 720);
        // Below 16 columns the width is not cut to a multiple, as that would leave nothing. Ten
        // columns need 5.6 rows, rounded to 6.
        QTest::newRow("tiny kept") << QSize(10, 10) << QSize(1920, 1080) << QSize(10, 6);
        // One row fits 1.78 columns, rounded to 2. The height stays 1, since making it even would
        // give 0.
        QTest::newRow("one row") << QSize(300, 1) << QSize(1920, 1080) << QSize(2, 1);
        QTest::newRow("no area") << QSize(0, 0) << QSize(1920, 1080) << QSize(0, 0);
        // Without a video size there is no shape to keep, so the whole area is used, even though
        // 930 is not a multiple of 16.
        QTest::newRow("no video size") << QSize(930, 600) << QSize(0, 0) << QSize(930, 600);
    }

    void pictureSize()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, video);
        QFETCH(QSize, expected);
        const Size s = PictureSize(area.width(), area.height(), video.width(), video.height());
        QCOMPARE(QSize(s.width, s.height), expected);
    }

    // Over many view sizes and video shapes: the picture fits, its width is a multiple of 16 and
    // its height even (where they are that large), it loses less than 16 columns against the
    // fitted picture, and its shape is the video's within a pixel.
    void pictureSizeKeepsShape()
    {
        const QList<QSize> videos{{1920, 1080}, {1280, 720}, {640, 480}, {1080, 1920}, {720, 576}, {853, 480}};
        for (const QSize &video : videos)
            for (int w = 40; w <= 2000; w += 37)
                for (int h = 30; h <= 1300; h += 29) {
                    // The steps of 37 and 29 are odd, so the sweep meets even and odd view sizes
                    // and all remainders of the width by 16.
                    const Size s = PictureSize(w, h, video.width(), video.height());
                    const QString where = QStringLiteral("%1x%2 in %3x%4 gives %5x%6")
                                              .arg(video.width()).arg(video.height()).arg(w).arg(h).arg(s.width).arg(s.height);
                    QVERIFY2(s.width <= w && s.height <= h, qPrintable(where));
                    const double fitted = qMin(double(w), double(h) * video.width() / video.height());
                    // Cutting to a multiple of 16 loses at most 15 columns, and rounding the
                    // fitted width moves it by up to half a column more. The limit leaves a little
                    // room above that.
                    QVERIFY2(fitted - s.width < 16.5, qPrintable(where));
                    if (s.width >= 16)
                        QVERIFY2(s.width % 16 == 0, qPrintable(where));
                    if (s.height >= 2)
                        QVERIFY2(s.height % 2 == 0, qPrintable(where));
                    // The height that the final width calls for, computed from that width and not
                    // from the view. Rounding to a whole row and then to an even one may shift it
                    // by about 1.5 rows, hence the limit of 2.
                    const double exact = double(s.width) * video.height() / video.width();
                    QVERIFY2(qAbs(exact - s.height) < 2.0, qPrintable(where));
                }
    }

    void refillWait_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("bytesPerSecond");
        QTest::addColumn<int>("ms");
        // 44100 samples of 2 channels and 2 bytes make 176400 bytes a second, so 3528 bytes last
        // 20 ms.
        QTest::newRow("a 20 ms period at 44.1 kHz s16 stereo") << 3528 << 176400 << 20;
        QTest::newRow("5 ms missing") << 882 << 176400 << 5;
        // The wait stays within 2 to 20 ms: 4 bytes last only 0.02 ms and still give 2, and a
        // whole second missing gives 20.
        QTest::newRow("a little, at least 2 ms") << 4 << 176400 << 2;
        QTest::newRow("nothing missing") << 0 << 176400 << 2;
        QTest::newRow("much, at most 20 ms") << 176400 << 176400 << 20;
        // 883 bytes last just over 5 ms and give 6, so the wait is never cut short by rounding.
        QTest::newRow("rounded up") << 883 << 176400 << 6;
        // With no rate there is nothing to divide by, and a fixed wait of 3 ms is expected.
        QTest::newRow("no rate") << 3528 << 0 << 3;
    }

    void refillWait()
    {
        QFETCH(int, missing);
        QFETCH(int, bytesPerSecond);
        QFETCH(int, ms);
        QCOMPARE(RefillMs(missing, bytesPerSecond), ms);
    }

    void queueRoom_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("full");
        QTest::newRow("empty") << 0 << 0 << true << false;
        // With 30 queued one place is left; at 31 the queue is full for sound and pictures alike.
        QTest::newRow("sound, room") << 30 << 4 << false << false;
        QTest::newRow("sound, queue full") << 31 << 0 << false << true;
        QTest::newRow("picture, queue full") << 31 << 2 << true << true;
        QTest::newRow("picture, 2 waiting") << 12 << 2 << true << false;
        QTest::newRow("picture, 3 waiting") << 12 << 3 << true << true;
        QTest::newRow("sound behind 3 pictures") << 12 << 3 << false << false;
    }

    // The queue holds up to 31 frames, of which up to 3 pictures; sound still gets in while
    // the pictures are at their limit.
    void queueRoom()
    {
        QFETCH(int, queued);
        QFETCH(int, pictures);
        QFETCH(bool, picture);
        QFETCH(bool, full);
        QCOMPARE(QueueFull(queued, pictures, picture), full);
    }

    void dropRule_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("showNext");
        QTest::addColumn<QString>("pattern");  // frames 1..12: d dropped, k kept
        // With enough frames queued at normal speed nothing is dropped. The same speed with only 3
        // queued, below, starts dropping.
        QTest::newRow("1.0 fed") << 1.0 << 20 << false << "kkkkkkkkkkkk";
        // A machine that cannot keep up still shows a picture after five dropped in a row.
        QTest::newRow("1.0 starving") << 1.0 << 3 << false << "kdddddkddddd";
        QTest::newRow("4.0 starving") << 4.0 << 3 << false << "kdddddkddddd";
        // At four times the speed only frames 4, 8 and 12 are kept, besides the first: one in
        // four.
        QTest::newRow("4.0") << 4.0 << 20 << false << "kddkdddkdddk";
        QTest::newRow("2.0") << 2.0 << 20 << false << "kkdkdkdkdkdk";  // the first frame is always kept
        // Frames 4, 7 and 10 are dropped. Two of three remain, which at 1.5 times the speed brings
        // the rate of shown pictures back to normal.
        QTest::newRow("1.5 one in three") << 1.5 << 20 << false << "kkkdkkdkkdkk";
        QTest::newRow("0.5 never") << 0.5 << 20 << false << "kkkkkkkkkkkk";
        // The request to show the next picture outranks both the speed and the empty queue. It
        // stays set for the whole row here, so all twelve frames are kept.
        QTest::newRow("after seek shows") << 2.0 << 0 << true << "kkkkkkkkkkkk";
    }
    void dropRule()
    {
        QFETCH(double, rate);
        QFETCH(int, queued);
        QFETCH(bool, showNext);
        QFETCH(QString, pattern);
        QString got;
        int inRow = 0;
        for (int n = 1; n <= 12; ++n) {
            // DropFrame keeps no count of its own: the caller passes the number of frames dropped
            // in a row and resets it at each kept one. Without that count the limit of five could
            // not work.
            const bool drop = DropFrame(n, rate, queued, showNext, inRow);
            inRow = drop ? inRow + 1 : 0;
            got += drop ? 'd' : 'k';
        }
        QCOMPARE(got, pattern);
    }

    void shownWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("num");
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("shown");
        QTest::newRow("square") << 1920 << 1 << 1 << 1920;
        QTest::newRow("unknown") << 1920 << 0 << 1 << 1920;
        // The stored width is stretched by the pixel's shape: 720 * 64 / 45 = 1024.
        QTest::newRow("PAL 16:9") << 720 << 64 << 45 << 1024;
        QTest::newRow("PAL 4:3") << 720 << 16 << 15 << 768;
        QTest::newRow("HDV") << 1440 << 4 << 3 << 1920;
        QTest::newRow("NTSC 4:3") << 720 << 8 << 9 << 640;
        // A ratio of 100:1 would give 72000 columns. Such a ratio is ignored, like an unknown or
        // negative one, and the stored width is used.
        QTest::newRow("absurd") << 720 << 100 << 1 << 720;
        QTest::newRow("negative") << 720 << -4 << 3 << 720;
    }
    void shownWidth()
    {
        QFETCH(int, width);
        QFETCH(int, num);
        QFETCH(int, den);
        QFETCH(int, shown);
        QCOMPARE(ShownWidth(width, num, den), shown);
    }

    void resumeRule_data()
    {
        QTest::addColumn<int>("playable");
        QTest::addColumn<int>("resume");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("start");
        QTest::newRow("resumes") << 600 << 120 << 600 << 120;
        QTest::newRow("zero") << 600 << 0 << 600 << 0;
        QTest::newRow("not fetched yet") << 100 << 120 << 600 << 0;
        // Data must reach beyond the resume point; ending exactly at it is not enough, and
        // playback starts at 0.
        QTest::newRow("fetched exactly to it") << 120 << 120 << 600 << 0;
        // With 30 seconds or less to go the item starts over: 600 - 570 = 30 gives 0, while 569
        // leaves 31 and is resumed.
        QTest::newRow("last 30 s") << 600 << 570 << 600 << 0;
        QTest::newRow("31 s left") << 600 << 569 << 600 << 569;
        QTest::newRow("not opened") << -1 << 10 << 600 << 0;
    }
    void resumeRule()
    {
        QFETCH(int, playable);
        QFETCH(int, resume);
        QFETCH(int, duration);
        QFETCH(int, start);
        QCOMPARE(ResumeAt(playable, resume, duration), start);
    }

    // A place the learner chose (a search hit in the captions) is kept also near the end.
    void startRule_data()
    {
        QTest::addColumn<int>("playable");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("start");
        QTest::newRow("starts there") << 600 << 120 << 600 << 120;
        QTest::newRow("in the last 30 s") << 600 << 590 << 600 << 590;
        QTest::newRow("zero") << 600 << 0 << 600 << 0;
        QTest::newRow("not fetched yet") << 100 << 120 << 600 << 0;
        QTest::newRow("fetched exactly to it") << 120 << 120 << 600 << 0;
        QTest::newRow("at the end") << 600 << 600 << 600 << 0;
        // The duration is a limit of its own: 900 playable seconds cover second 700, but the item
        // ends at 600.
        QTest::newRow("past the end") << 900 << 700 << 600 << 0;
        QTest::newRow("not opened") << -1 << 10 << 600 << 0;
    }
    void startRule()
    {
        QFETCH(int, playable);
        QFETCH(int, second);
        QFETCH(int, duration);
        QFETCH(int, start);
        QCOMPARE(StartAt(playable, second, duration), start);
    }

    void sampleFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("asample");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outBits");
        // A format named in the setting wins over the device's type and width, and the returned
        // bits belong to the chosen format: "UInt8" gives 8 on a 16-bit device.
        QTest::newRow("UInt8 on 16-bit") << int(SampleType::SignedInt) << 16 << "UInt8" << "u8" << 8;
        QTest::newRow("Int32") << int(SampleType::SignedInt) << 16 << "Int32" << "s32" << 32;
        QTest::newRow("Auto on float") << int(SampleType::Float) << 32 << "Auto" << "flt" << 32;
        // On Auto the type decides and the width does not: signed integers become s16 even at 24
        // bits, and unsigned ones become u8 even at 16. An unknown type falls back to s16.
        QTest::newRow("Auto on 24-bit") << int(SampleType::SignedInt) << 24 << "Auto" << "s16" << 16;
        QTest::newRow("unknown type") << int(SampleType::Unknown) << 0 << "Auto" << "s16" << 16;
        QTest::newRow("unsigned 16") << int(SampleType::UnSignedInt) << 16 << "Auto" << "u8" << 8;
        QTest::newRow("Float asked") << int(SampleType::SignedInt) << 16 << "Float" << "flt" << 32;
    }
    void sampleFormat()
    {
        QFETCH(int, type);
        QFETCH(int, bits);
        QFETCH(QString, asample);
        QFETCH(QString, name);
        QFETCH(int, outBits);
        const SampleFormat f = ChooseSample(SampleType(type), bits, asample);
        QCOMPARE(f.name, name);
        QCOMPARE(f.bits, outBits);
    }

    void stretches()
    {
        WatchRecord w;
        for (int s = 0; s <= 100; ++s)
            w.Report(s, false);
        // The true marks a seek: it ends the stretch 0..100 and begins a new one at 300. Stretches
        // are kept in units of five seconds, so these become {0, 20} and, up to 310, {60, 62}.
        w.Report(300, true);
        for (int s = 301; s <= 310; ++s)
            w.Report(s, false);
        QCOMPARE(w.last, 310);  // the resume position stored at stop
        // Closing also resets the position and the start of the run, so the resume position has to
        // be read before this call.
        w.Close();
        QCOMPARE(w.views, (QVector<VView>{{0, 20}, {60, 62}}));
        QCOMPARE(w.last, 0);
        QCOMPARE(w.runStart, 0);
    }

    void shortStretchesAreNotRecorded()
    {
        WatchRecord w;
        for (int s = 0; s <= 5; ++s)
            w.Report(s, false);
        // A stretch must last more than five seconds to count. 0..5 is discarded here, while
        // 200..206 is kept as {40, 41}, with 206 / 5 rounded down.
        w.Report(200, true);  // 0..5: five seconds, not more
        for (int s = 201; s <= 206; ++s)
            w.Report(s, false);
        w.Close();  // 200..206: six seconds
        QCOMPARE(w.views, (QVector<VView>{{40, 41}}));
        QVERIFY(!w.reported);
    }

    // What a report made in the middle of a run holds: the closed stretches and the one under
    // way, without closing it.
    void stretchesSoFar()
    {
        WatchRecord w;
        for (int s = 0; s <= 30; ++s)
            w.Report(s, false);
        w.Report(100, true);
        for (int s = 101; s <= 103; ++s)
            w.Report(s, false);
        QCOMPARE(w.SoFar(), (QVector<VView>{{0, 6}}));  // 100..103 is too short so far
        for (int s = 104; s <= 120; ++s)
            w.Report(s, false);
        // The run under way now spans 100..120 and is included as {20, 24}. The next checks show
        // that asking for it neither added it to the closed stretches nor disturbed the position.
        QCOMPARE(w.SoFar(), (QVector<VView>{{0, 6}, {20, 24}}));
        QCOMPARE(w.views, (QVector<VView>{{0, 6}}));
        QCOMPARE(w.last, 120);
    }

    // Whether a run may store its position over the stored resume point.
    void resumeGuard_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<bool>("mayStore");
        QTest::newRow("nothing stored") << 0 << 0 << QList<int>{0, 5} << true;
        // The run really began at the stored point, so its position may replace it at once.
        QTest::newRow("resumed there") << 300 << 300 << QList<int>{300, 301} << true;
        QTest::newRow("not fetched that far") << 300 << 0 << QList<int>{0, 20} << false;
        // Reaching the stored second is not enough; it must be passed. Once 301 has been reported
        // the permission remains, even after going back to 20.
        QTest::newRow("not fetched, reached it") << 300 << 0 << QList<int>{0, 300} << false;
        QTest::newRow("not fetched, played past") << 300 << 0 << QList<int>{0, 301, 20} << true;
        // 590 lies in the last 30 seconds of 600, where a resume starts over by rule. Starting at
        // 0 is then intended, and the old point may be overwritten.
        QTest::newRow("too close to the end") << 590 << 0 << QList<int>{0, 5} << true;
        // When the stored point could not be read, no amount of playing allows a write, as it
        // might destroy a point further on.
        QTest::newRow("stored point unreadable") << ResumeGuard::Unknown << 0 << QList<int>{0, 5000} << false;
    }
    void resumeGuard()
    {
        QFETCH(int, asked);
        QFETCH(int, from);
        QFETCH(QList<int>, reports);
        QFETCH(bool, mayStore);
        ResumeGuard guard;
        // The 600 is the item's duration, which the guard needs to recognise a point too close to
        // the end.
        guard.Begin(asked, from, 600);
        for (int r : reports)
            guard.Report(r);
        QCOMPARE(guard.MayStore(), mayStore);
    }

    void resumeSeekOpensNoStretch()
    {
        WatchRecord w;
        // Marked as a seek, the first report starts the stretch at 120. The result is {24, 33},
        // from 120 / 5 and 167 / 5 rounded down, with nothing recorded for the time before.
        w.Report(120, true);  // the first report after a resume seek
        for (int s = 121; s <= 167; ++s)
            w.Report(s, false);
        w.Close();
        QCOMPARE(w.views, (QVector<VView>{{24, 33}}));
    }

    void viewingReportBody()
    {
        const QByteArray lid = QByteArray::fromHex("a1a1a1a1a1a1a1a1a1a1a1a1");
        const QByteArray cid = QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0");
        const QByteArray item = QByteArray::fromHex("0123456789abcdef01234567");
        // Watched 0:00 to 0:47 without seeking: one stretch (0, 9).
        WatchRecord w;
        for (int s = 0; s <= 47; ++s)
            w.Report(s, false);
        w.Close();
        const QByteArray body = ServiceBody::Report(ServiceBody::Viewing, lid, cid, ViewPayload(item, w.views));
        // The body is the type byte 6e (110), a byte 02, the two ids, the item id and then the
        // stretches. Each stretch is two 16-bit numbers, high byte first: 0000 and 0009 for (0,
        // 9).
        QCOMPARE(body.toHex(), QByteArray("6e02") + lid.toHex() + cid.toHex() + item.toHex() + "00000009");
        // Negative units and a short id keep their places.
        const QByteArray odd = ServiceBody::Report(ServiceBody::Viewing, lid, cid, ViewPayload("ab", {{-2, 300}}));
        // The two leading bytes and the two ids end at 26 and the item id at 38, followed by four
        // bytes for one stretch. "ab" is filled up with zeros to 12 bytes so that the stretches
        // keep their offset.
        QCOMPARE(odd.size(), 2 + 12 + 12 + 12 + 4);
        QCOMPARE(odd.mid(26, 12).toHex(), QByteArray("616200000000000000000000"));
        // -2 is written in two's complement as fffe, and 300 is 012c.
        QCOMPARE(odd.mid(38).toHex(), QByteArray("fffe012c"));
        // An exam result carries type 111.
        QCOMPARE(ServiceBody::Report(ServiceBody::ExamResult, lid, cid, QByteArray(13, '\1')).at(0), char(111));
    }

    // The stop of an item must hold, wherever it lands between the moment the decoder lets a
    // queued start through and the moment that run sets itself up. The cases place the stop
    // (and a newer start) at each point of that sequence.
    void stopLandingAroundARunsSetUpHolds_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("no stop") << "open admit begin" << true << false;
        QTest::newRow("stop before the check") << "open cancel admit" << false << true;
        // The critical case: the run has passed the check but is not set up yet. Begin must not
        // clear the stop that came in between, or the item would play on after it was left.
        QTest::newRow("stop between the check and the set-up") << "open admit cancel begin" << true << true;
        QTest::newRow("stop after the set-up") << "open admit begin cancel" << true << true;
        // A newer start has the effect of a stop on the older run, even though Cancel is never
        // called.
        QTest::newRow("newer start between the check and the set-up") << "open admit open begin" << true << true;
    }

    void stopLandingAroundARunsSetUpHolds()
    {
        QFETCH(QString, sequence);
        QFETCH(bool, admitted);
        QFETCH(bool, stopped);
        RunControl::Gate gate;
        int ticket = 0;
        bool admit = false;
        for (const QString &step : sequence.split(' ')) {
            if (step == "open") {
                // The ticket of the first start is kept throughout, so admit and begin concern
                // that run even after a second open. Zero means that none has been taken yet,
                // which relies on Open returning other numbers.
                const int opened = gate.Open();  // a later one is a newer start
                if (!ticket)
                    ticket = opened;
            }
            if (step == "cancel")
                gate.Cancel();
            if (step == "admit")
                admit = gate.Admit(ticket);
            if (step == "begin")
                gate.Begin(ticket);
        }
        QCOMPARE(admit, admitted);
        // A run that was refused is never set up, so for it only the refusal is compared.
        if (admit)
            QCOMPARE(gate.Stopped(), stopped);
    }

    // A worker of an ended run (a failing output device) stops only its own run: the next
    // one, admitted and set up meanwhile, goes on.
    void stopOfAnEndedRunLeavesTheNext()
    {
        RunControl::Gate gate;
        const int first = gate.Open();
        QVERIFY(gate.Admit(first));
        gate.Begin(first);
        gate.Cancel();  // the item is left
        const int second = gate.Open();
        QVERIFY(gate.Admit(second));
        gate.Begin(second);
        // Stop names the run it means. The first ticket is no longer the current one, so the
        // second run must go on; its own ticket, below, does stop it.
        gate.Stop(first);  // the first run's output fails late
        QVERIFY(!gate.Stopped());
        gate.Stop(second);
        QVERIFY(gate.Stopped());
    }

    // A speed or volume set while the previous change is being applied is applied next.
    void settingChangedDuringItsSendIsKept()
    {
        RunControl::Setting<double> rate(1.0);
        QList<double> sent;
        // The starting value counts as already applied: Apply returns false and sends nothing
        // until Set is called.
        QVERIFY(!rate.Apply([&](double v) { sent << v; }));
        rate.Set(1.5);
        // The change must be marked as taken before the callback runs. If it were marked
        // afterwards, the 2.0 set inside would be wiped out and the next Apply would send nothing.
        QVERIFY(rate.Apply([&](double v) {
            sent << v;
            rate.Set(2.0);  // the user moves the slider again while 1.5 is being sent
        }));
        QVERIFY(rate.Apply([&](double v) { sent << v; }));
        QVERIFY(!rate.Apply([&](double v) { sent << v; }));
        QCOMPARE(sent, (QList<double>{1.5, 2.0}));
        // Init replaces the value without marking a change, unlike Set, so nothing is sent
        // although Get returns 0.5.
        rate.Init(0.5);
        QVERIFY(!rate.Apply([&](double v) { sent << v; }));
        QCOMPARE(rate.Get(), 0.5);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackLogic)
#include "tst_playback_logic.moc"
