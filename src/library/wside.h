#pragma once

#include <QByteArray>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class QVBoxLayout;
class SCourse;
class SCourses;
class WContent;
class WMedia;
class QSqlError;
class WPane;
class WWelcome;

// The side bar: one page at a time (course list, course page, downloads, settings). It
// tells the window what the user asked for through its signals.
class WSide : public QFrame
{
    Q_OBJECT

public:
    explicit WSide(QWidget *parent);

    // Takes the download list and the settings page (made by the window, children of this
    // side bar) and makes the course page.
    void Init(WPane *downloads, WPane *settings);
    // Shows the course list, rebuilt (the welcome page when the library is empty); returns
    // SCourses::Build's count.
    int Home();
    // Below the player view (any width) or beside it (350 pixels wide).
    void SetNarrow(bool narrow);
    void Download();
    void Setting();
    // A course opening starts: the side bar takes no input until it ends (Opened or Failed).
    void Opening();
    // The opening failed: input returns.
    void OpeningFailed();
    // The course opened: its page is built and shown, input returns, and when the opening
    // started with the keys in the side bar they go on in the page's list.
    void Opened(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &data, const QJsonObject &user);
    // The course was left: the course list, rebuilt; the keys go on in it when `byKeys`.
    void Left(bool byKeys);
    // Builds the course page of the course just opened and shows it.
    void ShowCourse(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                    const QJsonArray &data, const QJsonObject &user);

    // Media `id` of the open course was watched to `percent`, or a content is done: the
    // course page shows it.
    void Progressed(const QByteArray &id, int percent, bool done);

    // Takes one more page (made elsewhere, a child of this side bar), hidden until shown.
    void AddPage(WPane *page);
    // Shows exactly this page.
    void ShowPage(QWidget *page);
    // The row that Tab gives the focus in the shown page's list (EntryRow); null when the
    // page shows no rows.
    QWidget *ListEntry() const;

    // Its pages, for the window's wiring and for tests (the side bar owns them; all but the
    // course list and the welcome page exist once Init has run).
    SCourses *Courses() const { return courses; }
    SCourse *CoursePage() const { return course; }
    WWelcome *Welcome() const { return welcome; }

signals:
    // The downloads or settings page opened: the main area shows the logo.
    void LogoWanted();
    // The course page's back button: leave the course.
    void LeaveAsked();
    // A course of the list was clicked.
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    // A content of the course page was clicked, or its file is to be deleted.
    void ContentOpened(WContent *item);
    void RemoveAsked(WMedia *item);
    // The course page's "Continue": open this item where it stopped.
    void ContinueAsked(WContent *item);
    // A place found in the captions by the course page's search: play this item from `second`.
    void CueOpened(WContent *item, int second);
    void DatabaseFailed(const QSqlError &error);

private:
    // The course list changed (a course came in or went away): rebuilds it; when the keys
    // were in the side bar, they go on in the new list (its entry row, else the import button).
    void Rebuild();

    bool openedByKeys = false;  // the course opening started with the focus in the side bar

    QVBoxLayout *layout;
    SCourses *courses = nullptr;
    SCourse *course = nullptr;
    WPane *settings = nullptr;
    WPane *downloads = nullptr;
    WWelcome *welcome = nullptr;
    QVector<WPane *> more;  // pages added with AddPage
};
