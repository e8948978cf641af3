#pragma once

#include "coursestore.h"
#include "widgets/wspane.h"

#include <QVector>

class QPushButton;
class QSqlError;
class QVBoxLayout;
class WCourse;

// The course list, home of the side bar: one entry per course, most recently opened first.
// Entries are made as the list scrolls towards its end (a batch whenever less than a
// screenful and a half is left below the view), so a library of a thousand courses shows at
// once; the search matches on the rows' texts (CourseSearch), and entries made later follow it.
class SCourses : public WSPane
{
    Q_OBJECT

public:
    explicit SCourses(QWidget *parent);

    // Rebuilds the list from the database and closes the search; returns the number of
    // entries (the page stays hidden when there is none), or -1 when the list could not be
    // read (the page is shown empty and DatabaseFailed says why).
    int Build();
    void Search(const QString &query) override;

    // Asks for a course package folder and imports it; says whether a course came in.
    static bool ImportCourse(QWidget *parent);

    // The list's "Import Course" button; null while the list has no entries.
    QWidget *Importer() const;

    BButton *download;
    BButton *setting;

    // Entries made when the list is (re)built, and at most per step further on. Of the first
    // batch, only the entries that can fit the window are made before the list's first paint;
    // the rest follow right after it.
    static constexpr int Batch = 30;
    // The least height of an entry with its spacing (a name, one line of description, the
    // tally and its bar), for how many fit.
    static constexpr int LeastEntryHeight = 60;

signals:
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    // A course came in or went away: the list is to be rebuilt.
    void Changed();
    // "Delete Course" removed the course (lid, cid) from the library (Changed follows).
    void CourseDeleted(const QByteArray &lid, const QByteArray &cid);
    // "Delete Files" is about to remove the course's files (connect directly: the download
    // list lets go of them and holds the course's entries before anything is removed).
    void FilesDeleting(const QByteArray &lid, const QByteArray &cid);
    void DatabaseFailed(const QSqlError &error);
    // The list built by Build has been painted ("course list shown" is in the log).
    void Shown();

private:
    struct Entry
    {
        CourseStore::Row row;
        QString name;         // lower-cased, as the search compares (read at the first search)
        QString description;  // lower-cased raw HTML
        bool read = false;    // name and description have been read from row.info
        bool shown = true;    // matches the search
    };
    // Makes entries, in list order, until `wanted` of the made ones match the search or
    // every entry is made.
    void makeShown(int wanted);
    // Makes a batch more when the view is less than a screenful and a half above the end.
    void fillView();

    QVector<Entry> entries;
    int made = 0;              // entries[0, made) have their widgets
    int shownMade = 0;         // how many of those match the search
    bool painted = false;      // the list built last has been painted
    QVBoxLayout *listLayout = nullptr;
    QWidget *list = nullptr;
    QPushButton *importButton = nullptr;
    QString query;
};

// The "Import Course" button of the course list and of the welcome page.
QPushButton *ImportButton(QWidget *parent);
