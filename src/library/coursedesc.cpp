/*
 * Turns a course's stored JSON into plain structs in a single pass over its records. Read fills
 * the course info, then numbers the visible records, ties them to the segment and prerequisite
 * exam met before them, and hands them to the reader for their type. These readers go through the
 * small value functions, so bad input becomes a default instead of an error. Refused names travel
 * up through one list passed by pointer. Passed and Images work on the same JSON on their own, and
 * nothing is kept between calls.
 */
#include "coursedesc.h"

#include <QJsonDocument>
#include <climits>
#include <cmath>

namespace CourseDesc {

namespace {

// Takes 64 bits so that callers can convert units first and bound the result here: 2400000000
// becomes 2147483647, and -5 becomes 0.
int clampSeconds(qint64 seconds)
{
    if (seconds <= 0)
        return 0;
    return seconds > INT_MAX ? INT_MAX : int(seconds);
}

QString safeImage(const QString &name, QStringList *rejected)
{
    // An empty name means no image and passes through without counting as refused.
    if (name.isEmpty() || Ident::IsSafeName(name))
        return name;
    if (rejected)
        rejected->append(name);
    return QString();
}

// The Media returned for an unknown code is only a filler; the caller has to test `known` before
// using the type.
Type typeOf(const QString &code, bool *known)
{
    *known = true;
    if (code == QLatin1String("vid") || code == QLatin1String("aud"))
        return Media;
    if (code == QLatin1String("txt") || code == QLatin1String("dls"))
        return Text;
    if (code == QLatin1String("exm"))
        return Exam;
    *known = false;
    return Media;
}

void readMedia(Content &c, const QJsonObject &o, QStringList *rejected)
{
    c.audio = c.code == QLatin1String("aud");
    // The record's time is in milliseconds and the division drops the rest: 90500 gives 90.
    c.duration = clampSeconds(Int(o, QStringLiteral("time")) / 1000);
    const QJsonArray size = Arr(o, QStringLiteral("size"));
    const QJsonArray cdn = Arr(o, QStringLiteral("cdn"));
    // A short array yields 0 for the absent element, which File reads as no low-complexity file.
    for (int k = 0; k < 2; ++k) {
        c.sizes[k] = PairAt(size, k);
        c.masks[k] = PairAt(cdn, k);
    }
    c.img = safeImage(Str(o, QStringLiteral("img")), rejected);
    const QJsonArray items = Arr(o, QStringLiteral("items"));
    c.chapters.reserve(items.size());
    for (const QJsonValue &v : items) {
        const QJsonObject mark = v.toObject();
        c.chapters.append({Str(mark, QStringLiteral("name")), Int(mark, QStringLiteral("time"))});
    }
    for (const QJsonValue &v : Arr(o, QStringLiteral("captions"))) {
        const QJsonObject track = v.toObject();
        const QString file = Str(track, QStringLiteral("file"));
        // An entry without a file is skipped silently, while a refused file name is also reported.
        if (file.isEmpty() || !Ident::IsSafeName(file)) {
            if (rejected && !file.isEmpty())
                rejected->append(file);
            continue;
        }
        Captions::Listed listed{Str(track, QStringLiteral("lang")), Str(track, QStringLiteral("name")), file};
        // The track needs something to show, so the language stands in for a missing name, and the
        // file name for a missing language.
        if (listed.name.isEmpty())
            listed.name = listed.lang.isEmpty() ? file : listed.lang;
        c.captions.append(listed);
    }
}

void readText(Content &c, const QJsonObject &o, const ReadOptions &options)
{
    // Widened before multiplying, because minutes above 35791394 times 60 would overflow an int.
    c.duration = clampSeconds(qint64(Int(o, QStringLiteral("time"))) * 60);
    c.text = Str(o, QStringLiteral("text"));
    // With an empty folder the replacement would delete every "/img" from the text, so it is left
    // out.
    if (!options.imageFolder.isEmpty())
        c.text = WithImageFolder(c.text, options.imageFolder);
}

void readExam(Content &c, const QJsonObject &o, const ReadOptions &options, QStringList *rejected)
{
    // A missing "exam" object reads as an empty one, which leaves all settings at 0 or false.
    const QJsonObject exam = o.value(QStringLiteral("exam")).toObject();
    c.exam.time = Int(exam, QStringLiteral("time"));
    c.exam.mark = Int(exam, QStringLiteral("mark"));
    c.exam.wait = Int(exam, QStringLiteral("wait"));
    c.exam.preq = Flag(exam, QStringLiteral("preq"));
    c.exam.online = Flag(exam, QStringLiteral("online"));
    c.duration = clampSeconds(qint64(c.exam.time) * 60);
    // Looked up by the id as written, since Passed compares texts, not decoded bytes.
    c.passed = Passed(options.user, c.idText);
    const QJsonArray items = Arr(o, QStringLiteral("items"));
    c.questions.reserve(items.size());
    for (const QJsonValue &v : items) {
        const QJsonObject q = v.toObject();
        Question question;
        question.id = Ident::FromHex(Str(q, QStringLiteral("_id")));
        question.desc = Str(q, QStringLiteral("desc"));
        question.img = safeImage(Str(q, QStringLiteral("img")), rejected);
        // A non-string option stays as an empty text, because positions carry meaning: dropping
        // the 5 from ["a", 5, "b"] would move "b" from index 2 to 1, and dropping a first element
        // would make another option the correct one.
        for (const QJsonValue &opt : Arr(q, QStringLiteral("opts")))
            question.opts.append(opt.isString() ? opt.toString() : QString());
        c.questions.append(question);
    }
}

} // namespace

QString Str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

int Int(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    // The range is checked before the cast, as converting an out-of-range double to int is
    // undefined. 3.0 gives 3, while 3.5 and 2147483648 give 0.
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < double(INT_MIN) || d > double(INT_MAX))
        return 0;
    return int(d);
}

int Int(const QJsonObject &o, const QString &key) { return Int(o.value(key)); }

// A JSON true is not a number, so it leaves the flag unset; 1 sets it.
bool Flag(const QJsonObject &o, const QString &key) { return Int(o, key) != 0; }

QJsonArray Arr(const QJsonObject &o, const QString &key) { return o.value(key).toArray(); }

int PairAt(const QJsonArray &a, int k) { return k >= 0 && k < a.size() ? Int(a.at(k)) : 0; }

// A failed parse gives a null document, whose object() is empty; the same holds for array() below.
QJsonObject ObjectOf(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

QJsonArray ArrayOf(const QByteArray &text) { return QJsonDocument::fromJson(text).array(); }

MediaFile Content::File(bool low) const
{
    // One choice decides name, size and mask together, so they describe the same file. With sizes
    // {900, 0} and `low` set, the result is the full-quality name with size 900.
    const bool useLow = low && sizes[1] != 0;
    const int k = useLow ? 1 : 0;
    MediaFile file;
    file.variant = useLow ? Ident::Variant::Low : Ident::Variant::Full;
    file.name = Ident::MediaFileName(id, file.variant);
    file.size = sizes[k];
    file.mask = masks[k];
    return file;
}

Info ReadInfo(const QJsonObject &o, QStringList *rejected)
{
    Info info;
    info.id = Ident::FromHex(Str(o, QStringLiteral("_id")));
    info.name = Str(o, QStringLiteral("name"));
    info.desc = Str(o, QStringLiteral("desc"));
    info.img = safeImage(Str(o, QStringLiteral("img")), rejected);
    info.searchName = info.name.toLower();
    info.searchDesc = info.desc.toLower();
    return info;
}

Description Read(const QJsonObject &info, const QJsonArray &data, const ReadOptions &options)
{
    Description d;
    d.info = ReadInfo(info, &d.rejected);
    // Position in d.contents of the latest prerequisite exam; -1 until one has been read.
    int prerequisite = -1;
    for (int record = 0; record < data.size(); ++record) {
        const QJsonObject o = data.at(record).toObject();
        const QString code = Str(o, QStringLiteral("type"));
        // Skipped before numbering, so a record whose "stat" is 0 or missing leaves no gap in the
        // numbers. The same goes for media without servers below.
        if (Int(o, QStringLiteral("stat")) == 0)
            continue;
        const bool media = code == QLatin1String("vid") || code == QLatin1String("aud");
        if (media && Arr(o, QStringLiteral("cdn")).isEmpty())
            continue;
        // A segment takes no number and does not restart the count; it only becomes the current
        // segment for the records after it.
        if (code == QLatin1String("seg")) {
            d.segments.append({record, Str(o, QStringLiteral("name")), Str(o, QStringLiteral("desc"))});
            continue;
        }
        // Counted before the type is checked, so an unrecognised record uses up a number: "vid",
        // "xyz", "txt" yield contents numbered 1 and 3.
        const int number = ++d.numbered;
        bool known = false;
        const Type type = typeOf(code, &known);
        if (!known)
            continue;

        Content c;
        c.record = record;
        c.number = number;
        c.type = type;
        c.code = code;
        // Before the first segment this is 0 - 1 = -1, the top-level value.
        c.segment = d.segments.size() - 1;
        c.prerequisite = prerequisite;
        c.idText = Str(o, QStringLiteral("_id"));
        c.id = Ident::FromHex(c.idText);
        c.name = Str(o, QStringLiteral("name"));
        c.desc = Str(o, QStringLiteral("desc"));
        c.searchName = c.name.toLower();
        c.searchDesc = c.desc.toLower();
        switch (type) {
        case Media:
            readMedia(c, o, &d.rejected);
            break;
        case Text:
            readText(c, o, options);
            break;
        case Exam:
            readExam(c, o, options, &d.rejected);
            break;
        }
        d.contents.append(c);
        // Done after the append, so the index is the exam's own position and the exam does not
        // become its own prerequisite. It governs the contents that follow, until another such
        // exam replaces it.
        if (type == Exam && c.exam.preq)
            prerequisite = d.contents.size() - 1;
    }
    return d;
}

Description Read(const QByteArray &info, const QByteArray &data, const ReadOptions &options)
{
    return Read(ObjectOf(info), ArrayOf(data), options);
}

QString WithImageFolder(const QString &text, const QString &folder)
{
    QString out = text;
    return out.replace(QLatin1String("/img"), folder);
}

bool Passed(const QJsonObject &user, const QString &examId)
{
    // Only the wanted id is normalised; list entries are compared as they stand. The emptiness
    // test below keeps an id whose normal form comes out empty from matching an empty entry
    // through that form.
    const QString normal = Ident::Normal(examId);
    for (const QJsonValue &v : Arr(user, QStringLiteral("exams"))) {
        if (!v.isString())
            continue;
        const QString listed = v.toString();
        if (listed == examId || (!normal.isEmpty() && listed == normal))
            return true;
    }
    return false;
}

ImageList Images(const QJsonArray &items)
{
    ImageList list;
    auto add = [&list](const QString &name) {
        if (name.isEmpty())
            return;
        if (Ident::IsSafeName(name))
            list.names.append(name);
        else
            list.rejected.append(name);
    };
    // Adds an element's own images, "img" before "imgs"; the walk below decides when each
    // element's turn comes.
    auto own = [&](const QJsonObject &o) {
        add(Str(o, QStringLiteral("img")));
        for (const QJsonValue &v : Arr(o, QStringLiteral("imgs"))) {
            if (v.isString())
                add(v.toString());
        }
    };

    // An explicit stack instead of recursion, so that no nesting depth can exhaust the call stack.
    struct Frame
    {
        QJsonArray items;
        // Index of the next element to visit, so a frame resumes where it stopped once a nested
        // one is finished.
        int next;
        QJsonObject owner; // the element whose own images follow its "items"
        bool hasOwner;
    };
    QVector<Frame> stack{{items, 0, QJsonObject(), false}};
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.next >= top.items.size()) {
            // Copied out first, because removeLast destroys the frame that `top` refers to.
            const bool hasOwner = top.hasOwner;
            const QJsonObject owner = top.owner;
            stack.removeLast();
            if (hasOwner)
                own(owner);
            continue;
        }
        // The index moves on before any push: append may reallocate the stack and invalidate
        // `top`, and the element must not be visited again on return.
        const QJsonObject o = top.items.at(top.next++).toObject();
        const QJsonArray nested = Arr(o, QStringLiteral("items"));
        // An element with nested items waits as the owner of the new frame, so its images come
        // after theirs. For [{img: a, items: [{img: b}]}, {img: c}] the order is b, a, c.
        if (nested.isEmpty())
            own(o);
        else
            stack.append({nested, 0, o, true});
    }
    return list;
}

} // namespace CourseDesc
