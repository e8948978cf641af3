#pragma once

#include <QFrame>
#include <QTimer>
#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SCourse;
class SCourses;
class SDownloads;
class SSettings;
class WLoad;
class WWelcome;
class Win;

// A page of the side bar: a coloured head (back button, title, the page's buttons)
// above a scroll area holding the page's content. Pages are hidden when made.
class WPane : public QWidget
{
    Q_OBJECT

public:
    WPane(const QString &title, QWidget *parent = nullptr);

    // Replaces the content widget (the old one is deleted later).
    void SetContent(QWidget *widget);

    QWidget *titleRow;
    QWidget *content;
    QVBoxLayout *pageLayout;
    QVBoxLayout *headLayout;
    QHBoxLayout *titleLayout;
    QLabel *title;
    BButton *back;
    QScrollArea *scroll;
    QFrame *head;
};

// A page with a search field in its head: the page is filtered 1.5 s after the last
// edit by the user, behind a spinner.
class WSPane : public WPane
{
    Q_OBJECT

public:
    explicit WSPane(const QString &title, QWidget *parent = nullptr);

    // Filters the page; `query` is lower-cased, empty shows everything.
    virtual void Search(const QString &query) = 0;
    void CloseSearch();

    QWidget *searchRow;
    QLineEdit *field;
    BButton *close;
    BButton *search;
    WLoad *spinner;
    QTimer timer;
};

// The side bar: one page at a time (course list, course page, downloads, settings).
class WSide : public QFrame
{
    Q_OBJECT

public:
    explicit WSide(Win *win);

    void Init();
    void Home();
    void Download();
    void Setting();
    void Leave();

    // Shows exactly this page.
    void ShowPage(QWidget *page);

    Win *win;
    QVBoxLayout *layout;
    SCourses *courses = nullptr;
    SCourse *course = nullptr;
    SSettings *settings = nullptr;
    SDownloads *downloads = nullptr;
    WWelcome *welcome = nullptr;
};
