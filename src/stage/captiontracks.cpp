/*
 * Keeps the tracks of the current item and brings their cues in asynchronously: Load fetches a
 * missing file, reads it on a pool thread and puts the result into the cues back on the interface
 * thread. The item number is captured when a load begins and compared at each later step, so that
 * work begun for an earlier item is dropped. Cycle and Select go through show, which also stores
 * the learner's choice.
 */
#include "captiontracks.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

CaptionTracks::CaptionTracks(Fetch fetchFile, QObject *parent) : QObject(parent), fetch(std::move(fetchFile)) {}

void CaptionTracks::ItemStarted(const QVector<Captions::Listed> &listed, const QDir &trackFolder)
{
    ++item;
    tracks = listed;
    folder = trackFolder;
    cues.clear();
    asked.clear();
    // Set directly and not through show, so that an automatic choice does not overwrite the stored
    // one.
    shown = Captions::Choose(tracks, CONFS->ccap, Captions::InterfaceTag(CONFS->plang));
    if (shown >= 0)
        Load(shown);
    emit Changed();
}

void CaptionTracks::ItemStopped()
{
    // Results still under way for the stopped item no longer match this number.
    ++item;
    tracks.clear();
    cues.clear();
    asked.clear();
    shown = -1;
    emit Changed();
}

void CaptionTracks::Cycle()
{
    if (tracks.isEmpty())
        return;  // nothing to cycle through: the choice stays for the next item with tracks
    // With two tracks the index goes -1, 0, 1 and back to -1.
    show(shown + 1 < tracks.size() ? shown + 1 : -1, true);
}

// An index out of range turns captions off, and that is stored as the choice.
void CaptionTracks::Select(int index) { show(index >= 0 && index < tracks.size() ? index : -1, true); }

void CaptionTracks::show(int index, bool remember)
{
    shown = index;
    if (remember) {
        CONFS->ccap = index >= 0 ? tracks[index].lang : QString();
        // Captions on with a track that names no language still count as on.
        if (index >= 0 && CONFS->ccap.isEmpty())
            CONFS->ccap = QStringLiteral("und");
        CONFS->Update(QStringLiteral("ccap"), CONFS->ccap);
    }
    qCInfo(lcApp).noquote() << "captions" << (index >= 0 ? tracks[index].file : QStringLiteral("off"));
    if (index >= 0)
        Load(index);
    emit Changed();
}

int CaptionTracks::TranscriptTrack() const
{
    if (shown >= 0)
        return shown;
    const QString mine = Captions::InterfaceTag(CONFS->plang);
    // An empty choice would mean captions off, so an interface without a tag asks with "und"
    // instead.
    return Captions::Choose(tracks, mine.isEmpty() ? QStringLiteral("und") : mine, mine);
}

Captions::Track CaptionTracks::Cues(int index) const { return cues.value(index); }

bool CaptionTracks::Ready(int index) const { return cues.contains(index); }

// Also empty while the shown track's cues have not arrived yet.
QString CaptionTracks::TextAt(qint64 ms) const
{
    if (shown < 0 || ms < 0)
        return QString();
    const auto found = cues.constFind(shown);
    return found == cues.constEnd() ? QString() : Captions::TextAt(*found, ms);
}

void CaptionTracks::Load(int index)
{
    if (index < 0 || index >= tracks.size() || asked.value(index))
        return;
    // Marked before the work starts and not cleared on failure, so a track that could not be read
    // is not tried again until an item starts anew.
    asked.insert(index, true);
    const QString file = tracks[index].file;
    const QString path = folder.absoluteFilePath(file);
    const int run = item;
    // Read on a pool thread: a track at the size bound takes about a second to read, which the
    // interface does not wait for. The result comes back through the application object, and
    // only while this object lives and the item is the same.
    QPointer<CaptionTracks> self(this);
    auto arrived = [self, index, file, run](const CueIndex::Stamp &stamp, const Captions::Track &track) {
        if (!self || run != self->item)
            return;
        if (!track.error.isEmpty())
            qCWarning(lcApp).noquote() << "caption track" << file << "not read:" << track.error;
        else
            qCInfo(lcApp).noquote() << "caption track" << file << "read:" << track.cues.size() << "cues";
        // A failed track is stored too, with its error, and so counts as Ready.
        self->cues.insert(index, track);
        emit self->TrackRead(file, stamp, track);
        emit self->Changed();
    };
    // A fetch may end after the item has changed; the file is then not read at all.
    auto read = [self, path, run, arrived] {
        if (!self || run != self->item)
            return;
        QThreadPool::globalInstance()->start([path, arrived] {
            const CueIndex::Stamp stamp = CueIndex::StampOf(path);
            const Captions::Track track = Captions::Read(path);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [arrived, stamp, track] { arrived(stamp, track); },
                                      Qt::QueuedConnection);
        });
    };
    // Without a fetch function the read is tried even when the file is missing.
    if (QFileInfo::exists(path) || !fetch)
        read();
    else
        fetch(file, read);
}
