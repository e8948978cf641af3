#include "captions.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace Captions {

namespace {

// The bytes handed to libavformat through a custom AVIOContext: nothing is read twice from
// disk and no more than the bounded buffer is ever looked at.
struct Memory
{
    const uint8_t *data = nullptr;
    int64_t size = 0;
    int64_t pos = 0;
};

int readMemory(void *opaque, uint8_t *buf, int bufSize)
{
    auto *m = static_cast<Memory *>(opaque);
    const int64_t left = m->size - m->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = int(std::min<int64_t>(left, bufSize));
    std::memcpy(buf, m->data + m->pos, size_t(n));
    m->pos += n;
    return n;
}

int64_t seekMemory(void *opaque, int64_t offset, int whence)
{
    auto *m = static_cast<Memory *>(opaque);
    if (whence & AVSEEK_SIZE)
        return m->size;
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target = m->pos + offset; break;
    case SEEK_END: target = m->size + offset; break;
    default: return AVERROR(EINVAL);
    }
    if (target < 0 || target > m->size)
        return AVERROR(EINVAL);
    m->pos = target;
    return target;
}

// Owns what one read opens; frees it in the order libavformat wants.
struct Reading
{
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = nullptr;

    ~Reading()
    {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);   // with AVFMT_FLAG_CUSTOM_IO it leaves `io` to us
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// The times of one cue's timing line ("start --> end"), as written. libavformat reads the
// magnitude of a time and replaces an end before the start by the next cue's start, so a cue
// whose times are wrong is recognised here, from the line itself, and left out.
struct Timing
{
    qint64 start = 0;   // magnitude, as libavformat reads it
    bool valid = false;
};

// "[h:]mm:ss.ttt" or "[h:]mm:ss,ttt"; -1 when it is not such a time, -2 when it is negative.
qint64 timeOf(QStringView s)
{
    s = s.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1);
    }
    const int dot = std::max(s.lastIndexOf(QLatin1Char('.')), s.lastIndexOf(QLatin1Char(',')));
    if (dot < 0)
        return -1;
    bool ok = false;
    const QStringView frac = s.mid(dot + 1);
    if (frac.isEmpty() || frac.size() > 3)
        return -1;
    qint64 ms = frac.toString().toLongLong(&ok);
    if (!ok)
        return -1;
    for (int i = int(frac.size()); i < 3; ++i)
        ms *= 10;
    const auto parts = s.left(dot).split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    qint64 seconds = 0;
    for (const QStringView &p : parts) {
        const qint64 v = p.toString().toLongLong(&ok);
        // Bounded, so that no written time overflows when it is turned into milliseconds.
        if (!ok || v < 0 || p.isEmpty() || v > 1000000000)
            return -1;
        seconds = seconds * 60 + v;
    }
    const qint64 total = seconds * 1000 + ms;
    return negative ? -2 - total : total;   // keeps the magnitude recoverable
}

// The timing lines of the file in file order, keyed by the start libavformat will report.
QHash<qint64, QVector<bool>> timingsOf(const QString &text)
{
    QHash<qint64, QVector<bool>> byStart;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const int arrow = raw.indexOf(QLatin1String("-->"));
        if (arrow < 0)
            continue;
        const QStringView startText = QStringView(raw).left(arrow);
        QStringView endText = QStringView(raw).mid(arrow + 3).trimmed();
        const int space = int(endText.indexOf(QLatin1Char(' ')));
        if (space >= 0)
            endText = endText.left(space);   // cue settings follow the end time
        const qint64 start = timeOf(startText);
        const qint64 end = timeOf(endText);
        if (start == -1)
            continue;
        const qint64 key = start >= 0 ? start : -2 - start;
        byStart[key].append(start >= 0 && end >= 0 && end > start);
    }
    return byStart;
}

// The plain text of one ASS dialogue line as libavcodec's subtitle decoders write it:
// "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text".
QString plainOf(const char *ass, bool dropTags)
{
    QString line = QString::fromUtf8(ass);
    int at = 0;
    for (int field = 0; field < 8 && at >= 0; ++field) {
        at = line.indexOf(QLatin1Char(','), at);
        if (at >= 0)
            ++at;
    }
    if (at < 0)
        return QString();
    const QString text = line.mid(at);

    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close >= 0) {
                i = close;   // an override block: bold, italics, colours, positions
                continue;
            }
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == QLatin1Char('N') || n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('h')) {
                out += QLatin1Char(' ');
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
    }
    if (dropTags) {
        // SubRip's decoder keeps markup it does not know; what looks like a tag is not shown.
        static thread_local const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^<>\\n]*>"));
        out.remove(tag);
    }
    QStringList lines = out.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = l.trimmed();
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

Track failed(const char *key)
{
    Track t;
    t.error = QObject::tr(key);
    return t;
}

} // namespace

Track ReadBytes(const QByteArray &input)
{
    if (input.size() > MaxFileBytes)
        return failed(QT_TR_NOOP("Caption File Too Large."));
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return failed(QT_TR_NOOP("Caption File Empty."));

    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || bytes.contains('\0'))
        return failed(QT_TR_NOOP("Caption File Not UTF-8."));

    const bool webvtt = bytes.startsWith("WEBVTT")
        && (bytes.size() == 6 || bytes[6] == ' ' || bytes[6] == '\t' || bytes[6] == '\n' || bytes[6] == '\r');
    const AVInputFormat *input_format = av_find_input_format(webvtt ? "webvtt" : "srt");
    if (!input_format)
        return failed(QT_TR_NOOP("Caption File Unreadable."));

    Reading r;
    Memory memory{reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), 0};
    const int bufferSize = 64 * 1024;
    auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
    if (!buffer)
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    r.io = avio_alloc_context(buffer, bufferSize, 0, &memory, readMemory, nullptr, seekMemory);
    if (!r.io) {
        av_free(buffer);
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    }
    r.format = avformat_alloc_context();
    if (!r.format)
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    r.format->pb = r.io;
    r.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&r.format, nullptr, input_format, nullptr) < 0) {
        r.format = nullptr;   // freed by the failed open
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    }
    if (r.format->nb_streams < 1 || r.format->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return failed(QT_TR_NOOP("No Captions In File."));
    AVStream *stream = r.format->streams[0];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    r.codec = avcodec_alloc_context3(decoder);
    if (!r.codec || avcodec_parameters_to_context(r.codec, stream->codecpar) < 0)
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    r.codec->pkt_timebase = stream->time_base;
    // The decoders' own notes on odd markup are of no use to the learner.
    r.codec->log_level_offset = AV_LOG_TRACE + 8;
    if (avcodec_open2(r.codec, decoder, nullptr) < 0)
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    r.packet = av_packet_alloc();
    if (!r.packet)
        return failed(QT_TR_NOOP("Caption File Unreadable."));

    QHash<qint64, QVector<bool>> timings = timingsOf(text);
    QHash<qint64, int> taken;
    const AVRational ms{1, 1000};
    Track track;
    int read = 0;
    while (av_read_frame(r.format, r.packet) >= 0) {
        if (r.packet->stream_index != 0) {
            av_packet_unref(r.packet);
            continue;
        }
        if (++read > MaxCues) {
            av_packet_unref(r.packet);
            return failed(QT_TR_NOOP("Too Many Captions."));
        }
        bool good = r.packet->pts != AV_NOPTS_VALUE && r.packet->duration > 0;
        qint64 start = 0;
        qint64 end = 0;
        if (good) {
            start = av_rescale_q(r.packet->pts, stream->time_base, ms);
            end = start + av_rescale_q(r.packet->duration, stream->time_base, ms);
            good = start >= 0 && end > start;
            // The timing line as written decides: FFmpeg reports its packets ordered by start,
            // then by place in the file, as the lines are taken here.
            auto it = timings.find(start);
            if (it != timings.end()) {
                int &n = taken[start];
                if (n < it->size())
                    good = good && it->at(n);
                ++n;
            }
        }
        if (!good) {
            av_packet_unref(r.packet);
            continue;
        }
        AVSubtitle sub;
        int got = 0;
        const int used = avcodec_decode_subtitle2(r.codec, &sub, &got, r.packet);
        av_packet_unref(r.packet);
        if (used < 0 || !got)
            continue;
        QStringList parts;
        for (unsigned i = 0; i < sub.num_rects; ++i) {
            const AVSubtitleRect *rect = sub.rects[i];
            if (rect->type == SUBTITLE_ASS && rect->ass) {
                const QString plain = plainOf(rect->ass, !webvtt);
                if (!plain.isEmpty())
                    parts << plain;
            } else if (rect->type == SUBTITLE_TEXT && rect->text) {
                const QString plain = QString::fromUtf8(rect->text).trimmed();
                if (!plain.isEmpty())
                    parts << plain;
            }
        }
        avsubtitle_free(&sub);
        QString cueText = parts.join(QLatin1Char('\n'));
        if (cueText.isEmpty())
            continue;
        if (cueText.size() > MaxCueChars)
            cueText.truncate(MaxCueChars);
        track.cues.append(Cue{start, end, cueText});
    }
    if (track.cues.isEmpty())
        return failed(QT_TR_NOOP("No Captions In File."));
    std::stable_sort(track.cues.begin(), track.cues.end(),
                     [](const Cue &a, const Cue &b) { return a.start < b.start; });
    return track;
}

Track Read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return failed(QT_TR_NOOP("Caption File Missing."));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QT_TR_NOOP("Caption File Unreadable."));
    if (file.size() > MaxFileBytes)
        return failed(QT_TR_NOOP("Caption File Too Large."));
    // One byte past the bound tells a file that grew after its size was taken.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes)
        return failed(QT_TR_NOOP("Caption File Too Large."));
    return ReadBytes(bytes);
}

QVector<int> At(const Track &track, qint64 ms)
{
    QVector<int> shown;
    // Cues are ordered by start: only those starting at or before `ms` can show.
    const auto past = std::upper_bound(track.cues.begin(), track.cues.end(), ms,
                                       [](qint64 t, const Cue &c) { return t < c.start; });
    for (auto it = track.cues.begin(); it != past; ++it)
        if (ms < it->end)
            shown.append(int(it - track.cues.begin()));
    return shown;
}

QString TextAt(const Track &track, qint64 ms)
{
    QStringList texts;
    for (int i : At(track, ms))
        texts << track.cues[i].text;
    return texts.join(QLatin1Char('\n'));
}

namespace {

bool sameTag(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString primaryOf(const QString &tag)
{
    const int cut = tag.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return cut < 0 ? tag : tag.left(cut);
}

// The first track in `lang`: by the whole tag, then by the primary subtag.
int find(const QVector<Listed> &tracks, const QString &lang)
{
    if (lang.isEmpty())
        return -1;
    for (int i = 0; i < tracks.size(); ++i)
        if (sameTag(tracks[i].lang, lang))
            return i;
    const QString primary = primaryOf(lang);
    for (int i = 0; i < tracks.size(); ++i)
        if (sameTag(primaryOf(tracks[i].lang), primary))
            return i;
    return -1;
}

} // namespace

int Choose(const QVector<Listed> &tracks, const QString &chosen, const QString &interfaceLang)
{
    if (chosen.isEmpty() || tracks.isEmpty())
        return -1;
    int i = find(tracks, chosen);
    if (i < 0) {
        const QString named = InterfaceTag(interfaceLang);   // a language's name is taken too
        i = find(tracks, named.isEmpty() ? interfaceLang : named);
    }
    return i < 0 ? 0 : i;
}

QString InterfaceTag(const QString &language)
{
    if (language == QLatin1String("English"))
        return QStringLiteral("en");
    if (language == QLatin1String("Farsi"))
        return QStringLiteral("fa");
    if (language == QLatin1String("Kurdi"))
        return QStringLiteral("ckb");
    if (language == QLatin1String("Arabic"))
        return QStringLiteral("ar");
    return QString();
}

} // namespace Captions
