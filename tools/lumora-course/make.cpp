/*
 * Turns a publisher's manifest into a course package folder: packed media files, a data folder
 * with images and captions, and a course.json that describes them. MakeCourse reads the manifest,
 * fills a Maker with the folders, server count, course identifier and step total, and then walks
 * the segments in order, adding one record per segment and item to a single flat array. Media work
 * is handed to ffprobe, ffmpeg and lumora-tarn. A problem found on the way is thrown as a Failure
 * by fail() and caught only in MakeCourse, which prints it and returns 1; files written before
 * that stay in the output folder.
 */
#include "make.h"

#include "captions/captions.h"
#include "core/ident.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

namespace {

// Progress, notes and errors all go through this one stream, which leaves stdout unused. Each
// message ends in Qt::endl, which flushes, so a step shows up before its long-running program
// starts.
QTextStream err(stderr);

// It doesn't derive from std::exception, so only a handler that names this type catches it.
struct Failure
{
    QString message;
};

// Since this never returns, callers need no return or else after it. The throw unwinds the stack,
// so local objects such as the temporary folder in media() are cleaned up on the way out.
[[noreturn]] void fail(const QString &message) { throw Failure{message}; }

// A stable 24-digit identifier for a piece of the course, unless the manifest gives one.
QString identifier(const QJsonObject &o, const QString &seed)
{
    const QString given = o.value(QStringLiteral("id")).toString();
    if (!given.isEmpty()) {
        // Upper case is accepted and stored as lower case. An identifier that normalising changes
        // in any other way is refused rather than silently altered.
        if (Ident::Normal(given).size() != 24 || Ident::Normal(given) != given.toLower())
            fail(QStringLiteral("\"id\" %1 is not 24 hexadecimal digits").arg(given));
        return given.toLower();
    }
    // The first 24 hexadecimal digits are 96 bits of the hash. The same seed gives the same
    // identifier on each build, so changing how a caller forms its seed changes the identifiers of
    // courses built again.
    return QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// A file named by the manifest, relative to it; it must exist.
QString input(const QDir &base, const QString &name, const QString &what)
{
    if (name.isEmpty())
        fail(QStringLiteral("%1 names no file").arg(what));
    // An absolute name is kept as it is; a relative one is resolved against the manifest's folder,
    // not the current directory.
    const QString path = base.absoluteFilePath(name);
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("%1: %2 does not exist").arg(what, path));
    return path;
}

// Looks next to this program first, then in a sibling folder named after the tool, as in a build
// tree: from /b/lumora-course it tries /b/lumora-course/lumora-tarn and then
// /b/lumora-tarn/lumora-tarn. If neither is executable, the bare name is left for the system to
// find.
QString tool(const QString &name)
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + QLatin1Char('/') + name, here + QStringLiteral("/../") + name +
                                                                          QLatin1Char('/') + name})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return name;  // from PATH
}

// Runs a program to its end and returns what it wrote to stdout. Failing to start, crashing or a
// non-zero exit code all become a Failure, so callers can use the result without checking it.
QByteArray run(const QString &program, const QStringList &args, const QString &what)
{
    QProcess p;
    // The callers parse stdout as a number or as JSON, so warnings on stderr must not be mixed in.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        fail(QStringLiteral("%1: cannot start %2").arg(what, program));
    // There is no time limit, because encoding or packing a long video can take any amount of
    // time.
    p.waitForFinished(-1);
    // The exit code means something only after a normal exit, so the exit status is tested first.
    // The message keeps just the last line of stderr; without trimming first, the final newline
    // would make that line empty.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section('\n', -1)));
    return p.readAllStandardOutput();
}

// ffprobe prints the length in seconds, so "12.345678" becomes 12345.678 and is rounded to 12346.
// Output that is not a number converts to 0 and is not treated as an error.
int durationMs(const QString &file)
{
    const QByteArray out = run(QStringLiteral("ffprobe"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file},
                               file);
    return int(std::lround(out.trimmed().toDouble() * 1000));
}

// Images are copied into the package's data folder under their own file names.
QString addImage(const QDir &base, const QDir &data, const QString &name, const QString &what)
{
    if (name.isEmpty())
        return QString();
    const QString source = input(base, name, what);
    const QString file = QFileInfo(source).fileName();
    // The bare file name ends up in course.json as well as in the data folder, so it is checked
    // before anything is copied.
    if (!Ident::IsSafeName(file))
        fail(QStringLiteral("%1: the image name %2 cannot be used").arg(what, file));
    // QFile::copy refuses to overwrite, so without this a second build into the same folder would
    // fail.
    QFile::remove(data.filePath(file));
    if (!QFile::copy(source, data.filePath(file)))
        fail(QStringLiteral("%1: cannot copy %2").arg(what, source));
    return file;
}

// A language tag of a media stream (ISO 639-2, as containers write them) in the form course
// descriptions use (BCP 47: the two-letter code where there is one).
QString languageTag(const QString &streamLanguage)
{
    // Some languages have two three-letter codes, and both must lead to the same tag: "deu" and
    // "ger" give "de", "fas" and "per" give "fa".
    static const QHash<QString, QString> twoLetter = {
        {QStringLiteral("eng"), QStringLiteral("en")}, {QStringLiteral("fas"), QStringLiteral("fa")},
        {QStringLiteral("per"), QStringLiteral("fa")}, {QStringLiteral("ara"), QStringLiteral("ar")},
        {QStringLiteral("kur"), QStringLiteral("ku")}, {QStringLiteral("deu"), QStringLiteral("de")},
        {QStringLiteral("ger"), QStringLiteral("de")}, {QStringLiteral("fra"), QStringLiteral("fr")},
        {QStringLiteral("fre"), QStringLiteral("fr")}, {QStringLiteral("spa"), QStringLiteral("es")},
        {QStringLiteral("tur"), QStringLiteral("tr")}, {QStringLiteral("rus"), QStringLiteral("ru")}};
    const QString lower = streamLanguage.toLower();
    // "und" is the standard code for an undetermined language. It is treated like a missing tag,
    // and captions() then picks another name to show.
    if (lower.isEmpty() || lower == QLatin1String("und"))
        return QString();
    // A code outside the table passes through in lower case, so "ITA" gives "ita".
    return twoLetter.value(lower, lower);
}

// A caption file that the player can read, or the tool stops with the reader's message.
void checkTrack(const QString &path, const QString &what)
{
    const Captions::Track track = Captions::Read(path);
    if (!track.error.isEmpty())
        fail(QStringLiteral("%1: %2: %3").arg(what, QFileInfo(path).fileName(), track.error));
}

// Holds the state of one build. MakeCourse must set the folders, servers and steps before it calls
// media(), text() or exam(); each of those writes its files straight away and returns the record
// for course.json.
struct Maker
{
    QDir base, out, data;
    int servers = 1;
    // The total is counted before any work starts, and step only moves in progress(), so a new
    // progress() call needs a matching change to the count in MakeCourse.
    int step = 0, steps = 0;
    // Seeds the identifiers of items that bring none of their own.
    QString courseId;

    void progress(const QString &what)
    {
        err << '[' << ++step << '/' << steps << "] " << what << Qt::endl;
    }

    // Packs one video or audio file, with a smaller variant if the item asks for it, and returns
    // its record. The type is "vid" or "aud" and selects the encoder options; the id names the
    // packed files.
    QJsonObject media(const QJsonObject &item, const QString &type, const QString &id)
    {
        const QString name = item.value(QStringLiteral("name")).toString();
        const QString source = input(base, item.value(QStringLiteral("file")).toString(), name);
        progress(QStringLiteral("packing %1").arg(name));
        const QString full = out.filePath(id + QStringLiteral(".tarn"));
        run(tool(QStringLiteral("lumora-tarn")), {QStringLiteral("pack"), source, full}, name);
        // Zero stands for "no low variant" and also decides the second cdn entry below.
        int lowSize = 0;
        if (item.value(QStringLiteral("low")).toBool()) {
            progress(QStringLiteral("making the low-complexity variant of %1").arg(name));
            // The folder and the encoded file in it vanish at the end of this block, so the
            // packing has to happen inside it.
            QTemporaryDir temp;
            const QString smaller = temp.filePath(type == QLatin1String("vid") ? QStringLiteral("low.mp4")
                                                                                : QStringLiteral("low.m4a"));
            QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-i"), source};
            // The height is capped at 360 but never enlarged, and -2 keeps the proportions with an
            // even width, which the encoder needs for common pixel formats: 1920x1080 becomes
            // 640x360. A key frame is forced every two seconds. For audio, -vn drops any picture
            // stream, such as cover art.
            if (type == QLatin1String("vid"))
                args << QStringLiteral("-vf") << QStringLiteral("scale=-2:'min(360,ih)'") << QStringLiteral("-c:v")
                     << QStringLiteral("libx264") << QStringLiteral("-profile:v") << QStringLiteral("baseline")
                     << QStringLiteral("-b:v") << QStringLiteral("400k") << QStringLiteral("-force_key_frames")
                     << QStringLiteral("expr:gte(t,n_forced*2)");
            else
                args << QStringLiteral("-vn");
            // ffmpeg applies options to the file named after them, so the output path has to come
            // last.
            args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("64k")
                 << smaller;
            run(QStringLiteral("ffmpeg"), args, name);
            const QString low = out.filePath(id + QStringLiteral("L.tarn"));
            run(tool(QStringLiteral("lumora-tarn")), {QStringLiteral("pack"), smaller, low}, name);
            lowSize = int(QFileInfo(low).size());
        }
        QJsonArray chapters;
        for (const QJsonValue &c : item.value(QStringLiteral("chapters")).toArray())
            chapters.append(QJsonObject{{QStringLiteral("name"), c.toObject().value(QStringLiteral("name")).toString()},
                                        {QStringLiteral("time"), c.toObject().value(QStringLiteral("time")).toInt()}});
        const int size = int(QFileInfo(full).size());
        // In both size and cdn, the first entry belongs to the full file and the second to the low
        // variant. With one server and no variant they are [size, 0] and [1, 0]; with a variant
        // cdn is [1, 1]. Sizes are those of the packed files in bytes, while the time is measured
        // on the source in milliseconds.
        QJsonObject record{{QStringLiteral("type"), type},
                           {QStringLiteral("stat"), 1},
                           {QStringLiteral("_id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("desc"), item.value(QStringLiteral("desc")).toString()},
                           {QStringLiteral("time"), durationMs(source)},
                           {QStringLiteral("size"), QJsonArray{size, lowSize}},
                           {QStringLiteral("cdn"), QJsonArray{servers, lowSize ? servers : 0}},
                           {QStringLiteral("items"), chapters}};
        const QString image = addImage(base, data, item.value(QStringLiteral("image")).toString(), name);
        if (!image.isEmpty())
            record.insert(QStringLiteral("img"), image);
        // Captions come from the original source, not from the packed file. The key is left out
        // when there are no tracks.
        const QJsonArray tracks = captions(item, source, id, name);
        if (!tracks.isEmpty())
            record.insert(QStringLiteral("captions"), tracks);
        return record;
    }

    // The item's caption tracks: the files the manifest lists ("captions": [{"lang", "name",
    // "file"}]), copied under their own names, then every text subtitle stream of the source
    // (SubRip, WebVTT, mov_text) turned into "<id>-<n>.vtt".
    QJsonArray captions(const QJsonObject &item, const QString &source, const QString &id, const QString &name)
    {
        QJsonArray tracks;
        for (const QJsonValue &v : item.value(QStringLiteral("captions")).toArray()) {
            const QJsonObject given = v.toObject();
            const QString file = addImage(base, data, given.value(QStringLiteral("file")).toString(), name);
            // Unlike a missing image, a listed track without a file is an error, because the
            // record would point at nothing.
            if (file.isEmpty())
                fail(QStringLiteral("%1: a caption track names no file").arg(name));
            // The check reads the copy in the data folder, so it covers the very file the package
            // will carry.
            checkTrack(data.filePath(file), name);
            const QString lang = given.value(QStringLiteral("lang")).toString();
            const QString shown = given.value(QStringLiteral("name")).toString();
            tracks.append(QJsonObject{{QStringLiteral("lang"), lang},
                                      {QStringLiteral("name"), shown.isEmpty() ? lang : shown},
                                      {QStringLiteral("file"), file}});
        }
        // Only subtitle streams are selected, so a position in the returned array is also the
        // number ffmpeg expects in "0:s:N". A source without subtitles gives an empty list and no
        // tracks.
        const QByteArray probe = run(QStringLiteral("ffprobe"),
                                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                      QStringLiteral("s"), QStringLiteral("-show_entries"),
                                      QStringLiteral("stream=codec_name:stream_tags=language,title"),
                                      QStringLiteral("-of"), QStringLiteral("json"), source},
                                     name);
        const QJsonArray streams = QJsonDocument::fromJson(probe).object().value(QStringLiteral("streams")).toArray();
        // Here n counts skipped streams too and must keep doing so to match ffmpeg's numbering. If
        // stream 0 is a bitmap subtitle and stream 1 is SubRip, the result is "<id>-1.vtt" and the
        // fallback name "Track 2".
        for (int n = 0; n < streams.size(); ++n) {
            const QJsonObject stream = streams[n].toObject();
            const QString codec = stream.value(QStringLiteral("codec_name")).toString();
            // Other formats are passed over without an error; bitmap subtitles, for one, hold no
            // text to convert.
            if (codec != QLatin1String("subrip") && codec != QLatin1String("webvtt") &&
                codec != QLatin1String("mov_text"))
                continue;
            err << "      caption track from subtitle stream " << n << " of " << name << Qt::endl;
            const QString file = QStringLiteral("%1-%2.vtt").arg(id).arg(n);
            // The -y lets a repeated build replace the file from the previous one.
            run(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), source,
                 QStringLiteral("-map"), QStringLiteral("0:s:%1").arg(n), QStringLiteral("-c:s"),
                 QStringLiteral("webvtt"), data.filePath(file)},
                name);
            checkTrack(data.filePath(file), name);
            const QJsonObject tags = stream.value(QStringLiteral("tags")).toObject();
            const QString lang = languageTag(tags.value(QStringLiteral("language")).toString());
            // The name shown is the stream's title, else its language tag, else its position
            // counted from 1.
            QString shown = tags.value(QStringLiteral("title")).toString();
            if (shown.isEmpty())
                shown = lang.isEmpty() ? QStringLiteral("Track %1").arg(n + 1) : lang;
            tracks.append(QJsonObject{{QStringLiteral("lang"), lang},
                                      {QStringLiteral("name"), shown},
                                      {QStringLiteral("file"), file}});
        }
        return tracks;
    }

    // Returns the record of a text item, whose HTML is stored inside course.json itself; only its
    // images become separate files.
    QJsonObject text(const QJsonObject &item, const QString &id)
    {
        const QString name = item.value(QStringLiteral("name")).toString();
        progress(QStringLiteral("adding the text %1").arg(name));
        QString html = item.value(QStringLiteral("html")).toString();
        // A file takes the place of inline "html" when both are given. It is the presence of the
        // key that counts, so an empty file name stops the build in input().
        if (item.contains(QStringLiteral("file"))) {
            QFile f(input(base, item.value(QStringLiteral("file")).toString(), name));
            if (!f.open(QIODevice::ReadOnly))
                fail(QStringLiteral("%1: cannot read %2").arg(name, f.fileName()));
            html = QString::fromUtf8(f.readAll());
        }
        QJsonArray images;
        for (const QJsonValue &v : item.value(QStringLiteral("images")).toArray())
            images.append(addImage(base, data, v.toString(), name));
        // A true "download" changes only the type, from "txt" to "dls"; the rest of the record is
        // built the same way.
        QJsonObject record{{QStringLiteral("type"), item.value(QStringLiteral("download")).toBool() ? QStringLiteral("dls")
                                                                                                  : QStringLiteral("txt")},
                           {QStringLiteral("stat"), 1},
                           {QStringLiteral("_id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("desc"), item.value(QStringLiteral("desc")).toString()},
                           {QStringLiteral("time"), item.value(QStringLiteral("time")).toInt()},
                           {QStringLiteral("text"), html}};
        if (!images.isEmpty())
            record.insert(QStringLiteral("imgs"), images);
        return record;
    }

    // Returns the record of an exam, with its settings in a nested "exam" object and its questions
    // under "items". It refuses an exam without questions and a question with fewer than two
    // options.
    QJsonObject exam(const QJsonObject &item, const QString &id)
    {
        const QString name = item.value(QStringLiteral("name")).toString();
        progress(QStringLiteral("adding the exam %1").arg(name));
        QJsonArray questions;
        int n = 0;
        for (const QJsonValue &v : item.value(QStringLiteral("questions")).toArray()) {
            const QJsonObject q = v.toObject();
            QJsonArray options;
            for (const QJsonValue &o : q.value(QStringLiteral("options")).toArray())
                options.append(o.toString());
            // The counter has not moved on yet, so adding 1 gives the question's position as
            // people count it.
            if (options.size() < 2)
                fail(QStringLiteral("%1: question %2 needs at least two options").arg(name).arg(n + 1));
            // The counter goes up even when the question brings its own id. The third question
            // without one is therefore seeded with the exam's id followed by "2", and moving
            // questions around changes such derived identifiers.
            QJsonObject question{{QStringLiteral("_id"), identifier(q, id + QString::number(n++))},
                                 {QStringLiteral("desc"), q.value(QStringLiteral("text")).toString()},
                                 {QStringLiteral("opts"), options}};
            const QString image = addImage(base, data, q.value(QStringLiteral("image")).toString(), name);
            if (!image.isEmpty())
                question.insert(QStringLiteral("img"), image);
            questions.append(question);
        }
        if (questions.isEmpty())
            fail(QStringLiteral("%1: an exam needs questions").arg(name));
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("exm")},
                           {QStringLiteral("stat"), 1},
                           {QStringLiteral("_id"), id},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("desc"), item.value(QStringLiteral("desc")).toString()},
                           {QStringLiteral("exam"),
                            QJsonObject{{QStringLiteral("time"), item.value(QStringLiteral("time")).toInt()},
                                        {QStringLiteral("mark"), item.value(QStringLiteral("mark")).toInt()},
                                        {QStringLiteral("wait"), item.value(QStringLiteral("wait")).toInt()},
                                        {QStringLiteral("preq"), item.value(QStringLiteral("prerequisite")).toBool() ? 1 : 0},
                                        {QStringLiteral("online"), item.value(QStringLiteral("online")).toBool() ? 1 : 0}}},
                           {QStringLiteral("items"), questions}};
    }
};

} // namespace

// Returns the exit status for the command: 0 when the package is complete, 1 after any Failure.
int MakeCourse(const QString &manifestPath, const QString &output)
{
    try {
        QFile file(manifestPath);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(manifestPath));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        // This catches both broken JSON and valid JSON of another kind, such as an array; in the
        // second case the parser has no error of its own to report.
        if (!document.isObject())
            fail(QStringLiteral("%1 is not a JSON object: %2").arg(manifestPath, parseError.errorString()));
        const QJsonObject manifest = document.object();
        const QString name = manifest.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            fail(QStringLiteral("the manifest has no \"name\""));

        Maker m;
        m.base = QFileInfo(manifestPath).absoluteDir();
        // Creates the output folder and its data folder in one go, and also succeeds when they
        // already exist.
        if (!QDir().mkpath(output + QStringLiteral("/data")))
            fail(QStringLiteral("cannot create %1").arg(output));
        m.out = QDir(output);
        m.data = QDir(output + QStringLiteral("/data"));
        m.servers = manifest.value(QStringLiteral("servers")).toInt(1);
        // The "package" value is wrapped as an "id" so that identifier() can check it like any
        // other. The prefixes "package:" and "course:" keep the two derived identifiers apart
        // although both come from the same name.
        const QString lid = identifier(QJsonObject{{QStringLiteral("id"), manifest.value(QStringLiteral("package"))}},
                                       QStringLiteral("package:") + name);
        m.courseId = identifier(manifest, QStringLiteral("course:") + name);

        const QJsonArray segments = manifest.value(QStringLiteral("segments")).toArray();
        // A first pass only counts the steps, so that progress() can show a total from the start.
        // An item with "low" counts twice: three items, one of them with a low variant, make 4.
        for (const QJsonValue &s : segments)
            for (const QJsonValue &i : s.toObject().value(QStringLiteral("items")).toArray()) {
                const QJsonObject item = i.toObject();
                m.steps += 1 + (item.value(QStringLiteral("low")).toBool() ? 1 : 0);
            }

        // Segments and items share one flat list, so order carries the structure: an item belongs
        // to the last segment record before it.
        QJsonArray data;
        int index = 0;
        for (const QJsonValue &s : segments) {
            const QJsonObject segment = s.toObject();
            data.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("seg")},
                                    {QStringLiteral("stat"), 1},
                                    {QStringLiteral("name"), segment.value(QStringLiteral("name")).toString()},
                                    {QStringLiteral("desc"), segment.value(QStringLiteral("desc")).toString()}});
            for (const QJsonValue &i : segment.value(QStringLiteral("items")).toArray()) {
                const QJsonObject item = i.toObject();
                const QString type = item.value(QStringLiteral("type")).toString();
                // The index runs on across segments and also counts items that have their own id,
                // so derived seeds never repeat. After three items in the first segment, the next
                // segment starts with ":item:3".
                const QString id = identifier(item, m.courseId + QStringLiteral(":item:") + QString::number(index++));
                if (type == QLatin1String("video"))
                    data.append(m.media(item, QStringLiteral("vid"), id));
                else if (type == QLatin1String("audio"))
                    data.append(m.media(item, QStringLiteral("aud"), id));
                else if (type == QLatin1String("text"))
                    data.append(m.text(item, id));
                else if (type == QLatin1String("exam"))
                    data.append(m.exam(item, id));
                else
                    fail(QStringLiteral("unknown item type \"%1\"").arg(type));
            }
        }

        QJsonObject info{{QStringLiteral("_id"), m.courseId},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("desc"), manifest.value(QStringLiteral("desc")).toString()}};
        const QString image = addImage(m.base, m.data, manifest.value(QStringLiteral("image")).toString(), name);
        if (!image.isEmpty())
            info.insert(QStringLiteral("img"), image);
        // The user part starts with an empty exam list, since a new package holds no results.
        const QJsonObject course{{QStringLiteral("lid"), lid},
                                 {QStringLiteral("sync"), manifest.value(QStringLiteral("sync")).toInt(1)},
                                 {QStringLiteral("info"), info},
                                 {QStringLiteral("data"), data},
                                 {QStringLiteral("user"), QJsonObject{{QStringLiteral("exams"), QJsonArray()}}}};
        // The description is written last, after every file it names is in place, so a build that
        // fails earlier doesn't write a new course.json.
        QFile json(m.out.filePath(QStringLiteral("course.json")));
        if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(course).toJson()) < 0)
            fail(QStringLiteral("cannot write %1").arg(json.fileName()));
        err << "made " << QDir(output).absolutePath() << " (lid " << lid << ", course " << m.courseId << ")" << Qt::endl;
        return 0;
    } catch (const Failure &f) {
        err << "lumora-course: " << f.message << Qt::endl;
        return 1;
    }
}
