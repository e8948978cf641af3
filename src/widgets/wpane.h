#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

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
