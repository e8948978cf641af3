#pragma once

#include <QByteArray>
#include <QSqlError>
#include <QWidget>

class QLabel;
class WProgress;

// One course of the library in the course list. A left click opens the course; a right
// click or a long touch opens its menu. Owned by the list's content widget.
class WCourse : public QWidget
{
    Q_OBJECT

public:
    WCourse(const QByteArray &lid, const QByteArray &cid, const QString &path, const QByteArray &info,
            QWidget *parent = nullptr);

    void Menu(const QPoint &at);

    // Removes what belongs to the course from its folder (CourseFiles::Owned: the media files
    // of its records, the images it brought), then "data" and the folder itself when they
    // are empty. Other files in the folder are left alone, the user's and those of any other
    // course of the library stored in the same folder. A folder that is empty or relative
    // is no course's: nothing happens.
    void DeleteFiles();

    QLabel *label;
    QLabel *tallyLabel;  // "N of M done"
    WProgress *tallyBar;
    QString name;
    QString description;
    QString folder;
    QByteArray lid;
    QByteArray cid;

signals:
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    // "Delete Course" removed the course (lid, cid) from the library.
    void Deleted(const QByteArray &lid, const QByteArray &cid);
    // "Delete Files" is about to remove the course's files (handled before it goes on).
    void FilesDeleting(const QByteArray &lid, const QByteArray &cid);
    // "Delete Course" failed: the course and its progress stay.
    void DatabaseFailed(const QSqlError &error);

protected:
    bool event(QEvent *event) override;
};
