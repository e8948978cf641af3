#pragma once

#include "widgets/wspane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

class SDownloads;
class WContent;
class Win;

// The course page of the open course: its segments and contents, built from the
// description each time a course opens.
class SCourse : public WSPane
{
    Q_OBJECT

public:
    SCourse(Win *win, SDownloads *downloads, QWidget *parent);

    // Rebuilds the page for a course and shows it.
    void Course(const QDir &folder, const QJsonObject &info, const QJsonArray &data, const QJsonObject &user);
    void Search(const QString &query) override;

    // The contents of the page in course order (owned by the page's content widget).
    QList<WContent *> contents;

    Win *win;
    SDownloads *downloads;

signals:
    // A media file was added to the downloads table with this row id.
    void Added(int id);
};
