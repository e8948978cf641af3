#pragma once

#include "wpane.h"

#include <QString>
#include <QTimer>

class BButton;
class QLineEdit;
class WLoad;

// A page with a search field in its head: the page is filtered 1.5 s after the last
// edit by the user, behind a spinner, or at once on Return in the field.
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
