#pragma once

#include "widgets/wspane.h"

class QPushButton;
class QSqlError;

// The course list, home of the side bar: one entry per course, most recently opened first.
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

    BButton *download;
    BButton *setting;

signals:
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    // A course came in or went away: the list is to be rebuilt.
    void Changed();
    // "Delete Course" removed the course (lid, cid) from the library (Changed follows).
    void CourseDeleted(const QByteArray &lid, const QByteArray &cid);
    // "Delete Files" is about to remove the course's files (connect directly).
    void FilesDeleting(const QByteArray &lid, const QByteArray &cid);
    void DatabaseFailed(const QSqlError &error);
};

// The "Import Course" button of the course list and of the welcome page.
QPushButton *ImportButton(QWidget *parent);
