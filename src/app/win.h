#pragma once

#include "platform/screensaver.h"
#include "playback/playmath.h"

#include <QByteArray>
#include <QDir>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <functional>

class QFontMetrics;
class QGridLayout;
class QJsonArray;
class QSizeGrip;
class QSqlError;
class QThread;
class CourseService;
class Decoder;
class Downloader;
class Player;
class ReportQueue;
class WContent;
class WExam;
class WMain;
class WMedia;
class WSide;

// The application's only top-level window and its controller: builds the player view
// and the side bar, wires the subsystems, and handles the window-level input.
// Closing hides it, stores speed and volume and quits (start-up destroys it).
// Interface thread only. Operations of other subsystems are defined beside them
// (playback/session.cpp, exams/, library/, service/).
class Win : public QFrame
{
    Q_OBJECT

public:
    Win();
    ~Win() override;

    // False for an error of the no-error type; otherwise shows the database-error
    // dialog over the window (without waiting) and returns true.
    bool DbError(const QSqlError &error);
    void SideTog();

    // Course opening: reads the row, asks the course service for a newer description,
    // builds the course page, fetches missing images and stamps `last`.
    void Course(const QByteArray &lid, const QByteArray &cid);
    // Ends an opening; a non-zero code shows the pair on the error overlay.
    void CourseLoad(int code, int sub, const QString &detail);
    // Makes one image of the open course available in its data folder, then runs `done` once.
    void Image(const QString &name, std::function<void()> done);
    // Makes every image that `items` names available (fire and forget).
    void Images(const QJsonArray &items);
    // The 8 bytes of a signed 64-bit number, big-endian (ServiceBody::Number64).
    static QByteArray Num2Buf(qint64 value);

    // Playback session.
    void Start(WContent *item);
    void Stop(bool keepView, bool quitting);
    // Stops the item when it is current and deletes both of its media files.
    void Remove(WMedia *item);
    void Rate(int value);
    void Gain(int value);
    void Jump(int seconds);
    // Whether the decoder has an item open and running.
    bool ItemRunning() const;
    // Slots of the decoder's signals (queued).
    void Started(WMedia *item, int width, int height);
    void Playing(int value, bool jumped);
    void Downloading(int seconds);
    void Error(int code, int detail, const QString &text);

    // Report queue: kind < 0 stores a new report of that kind (-1 viewing, -2 exam result)
    // and posts it unless queueOnly; kind >= 0 posts the stored body of row `kind`.
    void Upload(int kind, const QByteArray &payload, bool queueOnly);

    // Exams: true, after telling the user, while an exam runs.
    bool ExamActive();
    // Asks the course service whether exam `id` may start now; `done(networkError, waitSeconds)`
    // runs once when the reply is finished (networkError 0 for a 2xx answer; waitSeconds from
    // its "x-wait" header, 0 when there is none).
    void ExamCheck(const QByteArray &id, std::function<void(int, int)> done);

    // Names are elided to 2300 pixels with these metrics (about 29 average characters).
    static QFontMetrics *fmetrics;

    bool pinned = false;
    bool dragging = false;
    bool courseOpen = false;
    bool playing = false;
    PlayMath::WatchRecord watched;  // position, stretch start and stretches of the current media
    int narrow = -1;  // 1 below 651 pixels, 0 from 651, -1 before the first check
    QString courseName;
    QPoint press;
    QDir courseFolder;
    QByteArray lid, cid;  // key of the open course
    QString coursePath;   // the course's folder on the content network: "/<hex lid>/<hex cid>/"
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    WContent *current = nullptr;  // the item shown or played
    WExam *examToGo = nullptr;    // the prerequisite exam of the last refused item
    ScreenSaver awake;
    // Playback objects, created with the window; each lives in its own thread.
    Decoder *decoder = nullptr;
    Player *player = nullptr;
    Downloader *fetcher = nullptr;
    QThread *decoderThread = nullptr;
    QThread *fetcherThread = nullptr;
    QPointer<WMedia> media;  // the media item last started; kept after it stops (Retry, Redownload)

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void PlaybackInit();   // playback/session.cpp: decoder, audio output, fetcher and their wiring
    void PlaybackEnd();    // stops and frees them (window destruction)
    void ResumeDownloads();  // lets the download list go on once the decoder has released the file
    void PlayerResized();  // the decoder's scaler target follows the player view's size
    void FocusChanged(bool active);  // pause on focus loss ("ppause")
    void Relayout();
    void PauseToggle();
    void ShowPlaying(bool value);
    void ShortSeek(int delta);
    void Minimize();
    void TogglePin();
    void FullToggle();
    void StepSlider(QWidget *slider, bool up);

    CourseService *service;  // every course-service exchange; child of this
    ReportQueue *reports;    // the `uploads` table; child of this
};
