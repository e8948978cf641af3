#pragma once

#include "player.h"
#include "runcontrol.h"
#include "vgraph.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;
struct AVPacket;
struct AVStream;
class Downloader;
class Player;
class TarnAVDemuxer;
class TarnCallbackSource;

// What a run needs of its item, copied on the interface thread when the item starts, so
// that the decoder thread never sees the course page's widgets.
struct MediaJob
{
    QByteArray id;
    QString folder;          // the course folder
    QString fileName;        // "<hex id>[L].tarn"
    qint64 size = 0;         // bytes of the complete file (the variant chosen)
    int mask = 0;            // content-network server mask of that variant
    QString coursePath;      // "/<hex lid>/<hex cid>/" on the content network
    bool gpu = false;        // the surface takes YUV planes: no scaler in the video graph
    int vquality = 1;
    int aamp = 0;
    int pcache = 2;          // MiB of lead the read callback waits for
    QString adevice, asample;
    bool amono = false;
    int arate = 0;
    bool exactStart = false; // the start second is a place chosen by the learner (PlayMath::StartAt),
                             // not a resume point (PlayMath::ResumeAt)
};
Q_DECLARE_METATYPE(MediaJob)

// The media decoder: plays one video or audio item at a time, from opening its packed file
// to tear-down, on its own time-critical thread (one queued START per item). Frames go in
// decoding order into the audio output thread's queue (Player), which paces them.
//
// Every run has a ticket, the generation number of the Start that queued it. Each signal,
// also those the audio output thread and the fetcher send on the decoder's behalf, carries
// the ticket of the run that sent it, so that a receiver drops the news of a run that was
// stopped or overtaken.
//
// Interface thread: Start and the control fields below (the gate, seek*, rate, gain, the
// target size). They are atomic and polled by the decoder thread at the
// top of each loop iteration and inside its waits. Every other member belongs to the
// decoder thread, except playableUntil/lastSecond/opened/duration (atomic, read anywhere)
// and DlTimeEmit, which the fetcher thread calls too (under dlLock).
class Decoder : public QObject
{
    Q_OBJECT

public:
    // The failure record of a run: code 0 with an empty text is a stop, never reported.
    struct EX
    {
        int code = 0;
        int detail = 0;
        QString text;
    };

    Decoder();
    ~Decoder() override;

    // Interface thread: queues a run of `job` from `resume` seconds; returns its ticket.
    int Start(const MediaJob &job, int resume);
    // Interface thread: requests the stop of the current run and drops queued starts.
    void Cancel();
    // Decoder thread: one whole run.
    void START(const MediaJob &job, int resume, int ticket);
    // Playable-until time in whole seconds, reported through Downloading when it grows.
    int DlTimeEmit();
    // Interface thread, after a Cancel: removes a media file. A run stopped before it opened
    // its file no longer opens (and so recreates) it: the opening and this removal take turns.
    bool RemoveFile(const QString &path);

    Player *player = nullptr;
    Downloader *fetcher = nullptr;

    RunControl::Gate gate;                  // tickets and the stop mark of the runs
    RunControl::Setting<double> rate{1.0};  // speed, 0.5…4
    RunControl::Setting<double> gain{0.5};  // volume, 0…1
    std::atomic<bool> rescale{false};
    std::atomic<bool> seekPending{false};
    std::atomic<int> seekTarget{0};  // seconds
    std::atomic<int> seekMode{0};    // 0 nearest seek point, 1 backward, 16 forward
    std::atomic<int> targetWidth{1280}, targetHeight{720};  // device pixels
    std::atomic<bool> opened{false};
    std::atomic<bool> running{false};    // a run is under way; written by the decoder thread only
    std::atomic<int> duration{-1};       // seconds
    std::atomic<int> playableUntil{-1};  // seconds
    std::atomic<int> lastSecond{-1};     // the second heard last; written by the output thread
    std::atomic<qint64> heardMs{-1};     // the millisecond heard last; likewise
    std::atomic<int> pendingStarts{0};
    std::atomic<bool> hasVideo{false};
    std::atomic<int> ticket{0};      // of the run under way (0 between runs); written by the decoder thread

    // The custom input's callbacks (decoder thread).
    static int Read(void *opaque, uint8_t *buffer, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);

signals:
    // The item is open: its picture size (0 × 0 without video) and the second it plays from
    // (the resume point, or 0 when there is none or it could not be applied).
    void Started(int ticket, int width, int height, int from);
    // The pictures turned out to be shown at width × height (their sample aspect ratio is
    // known from the first one decoded, not before).
    void Shaped(int ticket, int width, int height);
    // The file is playable up to `seconds`.
    void Downloading(int ticket, int seconds);
    // Waiting for the fetcher: fraction of the lead gathered, and its status text.
    void Loading(int ticket, double fraction, const QString &text);
    // value >= 0: the position heard, in seconds of the file, sent by the audio output thread
    // as it writes that sound to the device (jumped: the first after a seek); -1 the run
    // began; -2 it reached the end and paused (both from the decoder thread).
    void Playing(int ticket, int value, bool jumped);
    // A picture is due; the receiver owns the frame.
    void Paint(int ticket, AVFrame *frame);
    void Error(int ticket, int code, int detail, const QString &text);

private:
    int read(uint8_t *buffer, int size);
    void prepare();
    void open();
    void PreVid(AVStream *stream);
    void PreAud(AVStream *stream);
    void loop();
    void seek();
    void commands();
    bool audioPacket();
    void videoPacket();
    void shape();       // follows the decoded pictures' sample aspect ratio
    void buildAudioGraph();  // (again) from the codec and audioOutput: abuffer → atempo → volume → aformat → sink
    void drainAudio();       // the end of the file: what the codec and the graph hold goes to the output
    void applyScale();  // the scaler's target from targetWidth × targetHeight
    // (Re)builds the video graph for pictures of `colour` (the painter surface's converter
    // cannot change its matrix or range once built).
    void buildVideoGraph(PlayMath::Colour colour);
    void followColour();  // rebuilds that graph when a decoded picture's colour is another
    void endOfMedia();
    void tearDown();
    void release();  // frees the library objects of a run
    [[noreturn]] void fail(int code, int detail = 0, const QString &text = QString());
    void check();  // throws the record a callback left behind

    MediaJob job;
    std::unique_ptr<EX> failure;  // set by a callback that could not throw through the reader
    bool jumped = false;
    bool lastReadEof = false;
    double frames = 0;  // video frames decoded since the start or the last seek
    int droppedInRow = 0;  // pictures dropped since the last one kept
    bool drained = false;  // the end was reached and the audio graph drained; a seek builds it anew
    Player::Output audioOutput;  // the run's sound output, chosen once
    uint64_t audioMask = 0;      // the source's channel layout
    AVRational shownSar{1, 1};  // the sample aspect ratio the pictures are shown with
    PlayMath::Colour graphColour;  // the colour the painter surface's video graph converts with
    qint64 readPos = 0;
    qint64 contentSize = 0;
    AVRational audioBase{0, 1}, videoBase{0, 1};
    int audioIndexCount = 0;
    int indexSearch = 0;  // under dlLock
    int reported = -1;    // last playable-until value reported, under dlLock
    qint64 scannedBytes = 0;  // the fetcher's byte count at the last scan, under dlLock
    QMutex dlLock;
    QMutex openLock;  // a run's opening of its file, and RemoveFile
    QFile file;

    std::unique_ptr<TarnCallbackSource> source;
    std::unique_ptr<TarnAVDemuxer> demux;
    AVStream *audioStream = nullptr, *videoStream = nullptr;
    AVCodecContext *audioCodec = nullptr, *videoCodec = nullptr;
    AVFilterGraph *audioGraph = nullptr;
    AVFilterContext *ain = nullptr, *aout = nullptr, *atempo = nullptr, *avolume = nullptr;
    VGraph::Graph video;  // its graph is freed with avfilter_graph_free
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
};
