#pragma once

#include "captions/captions.h"
#include "core/ident.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// The course description: the `info` object and the `data` array kept in a course's row,
// read into plain values for the course list, the course page, course opening, the media
// decoder and fetcher, the download list and the exam view. Reading never fails: a
// document that does not parse reads as empty and a missing or mistyped key takes its
// default. Image names that Ident::IsSafeName refuses are dropped and listed in `rejected`.
// Pure functions and values; any thread.
namespace CourseDesc {

// Value conventions shared by every reader of a description.
// A string key: its string, or "" when missing or not a string.
QString Str(const QJsonObject &o, const QString &key);
// An integer: a JSON number with an integral value within the signed 32-bit range; 0 otherwise
// (missing, string, fraction, out of range, array, object, bool, null).
int Int(const QJsonValue &v);
int Int(const QJsonObject &o, const QString &key);
// A flag: an integer key, set when not 0.
bool Flag(const QJsonObject &o, const QString &key);
// An array key: the array, or an empty array when missing or not an array.
QJsonArray Arr(const QJsonObject &o, const QString &key);
// Element k of a pair array read as an integer; 0 when the array is shorter.
int PairAt(const QJsonArray &a, int k);
// Stored documents: the parsed object or array, or an empty one when the text does not parse
// or holds the other kind of document.
QJsonObject ObjectOf(const QByteArray &text);
QJsonArray ArrayOf(const QByteArray &text);

// The content kind carried by every content item (the values of WContent::TYPE).
enum Type { Media = 0, Text = 1, Exam = 2 };

// The course as a whole, from `info`.
struct Info
{
    QByteArray id;        // "_id" decoded: the course's cid
    QString name;         // title, unchanged
    QString desc;         // rich text, unchanged
    QString img;          // course image name in the image folder; "" when none or refused
    QString searchName;   // name, lower-cased
    QString searchDesc;   // desc (raw HTML), lower-cased
};

// A visible "seg" record. Segments keep their texts unchanged (also for searching).
struct Segment
{
    int record = -1;      // index of the record in `data`
    QString name;
    QString desc;
};

// A chapter mark of a media item.
struct Chapter
{
    QString name;
    int time = 0;         // seconds from the start of the media
};

// The media file in use for an item.
struct MediaFile
{
    QString name;         // "<hex id>.tarn" or "<hex id>L.tarn"; "" when the item has no id
    Ident::Variant variant = Ident::Variant::Full;
    int size = 0;         // bytes of the complete file
    int mask = 0;         // content-network server mask (see Ident::Servers)
};

// An exam question (an element of an exam's "items").
struct Question
{
    QByteArray id;        // "_id" decoded, normally 12 bytes
    QString desc;         // rich text
    QString img;          // image name in the image folder; "" when none or refused
    QStringList opts;     // option texts (rich text), the first is the correct one; all kept
};

// Exam settings, from the record's "exam" object.
struct ExamSettings
{
    int time = 0;         // time limit, minutes; 0 no limit
    int mark = 0;         // minimum percentage to pass
    int wait = 0;         // minutes before a retake
    bool preq = false;    // prerequisite of the contents after it
    bool online = false;  // the course service must allow each start
};

// A visible content record of a recognised type.
struct Content
{
    int record = -1;      // index of the record in `data`
    int number = 0;       // 1, 2, 3 … across the course (shown as "number. name")
    Type type = Media;
    QString code;         // "vid", "aud", "txt", "dls" or "exm": the icon name
    int segment = -1;     // index into Description::segments; -1 at the top level
    int prerequisite = -1; // index into Description::contents of the prerequisite exam; -1 none
    QByteArray id;        // "_id" decoded
    QString idText;       // "_id" as written in the record
    QString name;         // unchanged (the media player's title, the download list)
    QString desc;         // rich text, unchanged (the description label)
    QString searchName;   // name, lower-cased
    QString searchDesc;   // desc (raw HTML), lower-cased
    int duration = 0;     // whole seconds; 0 is not displayed; never negative

    // Media ("vid", "aud").
    bool audio = false;
    std::array<int, 2> sizes{{0, 0}};   // bytes: [full quality, low complexity]; 0 = no such file
    std::array<int, 2> masks{{0, 0}};   // server masks: [full quality, low complexity]
    QString img;          // image shown while the audio plays; "" = the course image
    QVector<Chapter> chapters;
    // Caption tracks, from "captions": entries whose "file" is a safe name, in the order
    // written; a missing "name" takes the "lang". Refused file names go to `rejected`.
    QVector<Captions::Listed> captions;

    // Text ("txt", "dls"): the HTML with "/img" replaced by the image folder when one was given.
    QString text;

    // Exam ("exm").
    ExamSettings exam;
    QVector<Question> questions;        // one per element of "items"
    bool passed = false;  // listed in the user record's "exams"

    // The file in use: the low-complexity one when `low` (the vlow setting) is on and its
    // size is not 0, else the full-quality one, with the size and mask of that file.
    MediaFile File(bool low) const;
    // Both names, whichever is in use.
    QString FileName(Ident::Variant variant) const { return Ident::MediaFileName(id, variant); }
};

struct ReadOptions
{
    QString imageFolder;  // absolute path of the course's image folder; "" leaves "/img" as written
    QJsonObject user;     // the package's user record (its "exams" marks passed exams)
};

struct Description
{
    Info info;
    QVector<Segment> segments;     // in `data` order
    QVector<Content> contents;     // in `data` order; each names its segment and prerequisite
    int numbered = 0;              // numbers given, unrecognised visible records included
    QStringList rejected;          // refused image names met while reading
};

Info ReadInfo(const QJsonObject &info, QStringList *rejected = nullptr);
Description Read(const QJsonObject &info, const QJsonArray &data, const ReadOptions &options = {});
// From the stored column texts.
Description Read(const QByteArray &info, const QByteArray &data, const ReadOptions &options = {});

// Every "/img" in text (case-sensitive, anywhere) replaced by folder.
QString WithImageFolder(const QString &text, const QString &folder);

// Whether the user record's "exams" lists an exam, written as in the record or in its
// normal lower-case form.
bool Passed(const QJsonObject &user, const QString &examId);

struct ImageList
{
    QStringList names;    // usable names, in request order, repeats kept
    QStringList rejected; // refused names, in the order met
};

// The image names that `items` lists, in the order in which course opening requests them:
// for each element taken as an object, first those of its "items" (at any depth), then its
// "img", then the strings of its "imgs". Empty and non-string entries are skipped.
ImageList Images(const QJsonArray &items);

} // namespace CourseDesc
