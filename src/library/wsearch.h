#pragma once

#include <QFrame>
#include <QString>

// An item of the course page that the search can match.
class WSearch : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;
    // Shows or hides the item for `query` (lower-cased; empty shows all) and says whether it matched.
    virtual bool Search(const QString &query) = 0;

    QString name;
    QString description;
};
