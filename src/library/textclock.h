#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

// Counts how long a text of the course stays open: once it has been open for its stated
// time (at once for a text without one) it is stored as done (ProgressStore::MarkDone) and
// Done names it. Closing the text before stops the count; the next opening starts afresh.
// Interface thread only.
class TextClock : public QObject
{
    Q_OBJECT

public:
    explicit TextClock(QObject *parent = nullptr);

    // Text `id` of course (lid, cid) was opened; `seconds` its stated time (0 or less: none).
    // A text already done is not counted again.
    void Opened(const QByteArray &lid, const QByteArray &cid, const QByteArray &id, int seconds, bool done);
    // The text shown was closed (or another content opened).
    void Closed();
    bool Counting() const { return timer.isActive(); }

signals:
    void Done(const QByteArray &id);

private:
    void finish();

    QTimer timer;
    QByteArray lid, cid, id;
};
