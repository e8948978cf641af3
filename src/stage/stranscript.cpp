/*
 * Turns a caption track into a searchable list of rows, marks the row being heard and turns a
 * chosen row into a seek request. SetTrack fills the list together with `starts` and `ends`, which
 * share its row numbers; the marking, the seeking and the search all rely on that match. SetTime
 * looks the moment up in `starts` and hands the row to mark, which moves the highlight from the
 * old row.
 */
#include "stranscript.h"

#include "viewmath.h"
#include "widgets/bbutton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A list whose letter keys go on to the window (C and T are the player's), instead of
// jumping to a row that starts with the letter.
class CueList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // An ignored key event travels on to the parent widget. Shift and keypad keys still count
        // as plain letters; with Ctrl, Alt or Meta held the list handles the key itself.
        if (!event->text().isEmpty() && event->text().at(0).isLetter() &&
            !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            event->ignore();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

STranscript::STranscript(QWidget *parent) : WPane(tr("Transcript"), parent)
{
    back->setToolTip(tr("Back to Course"));
    back->setAccessibleName(tr("Back to Course"));
    search = new QLineEdit(head);
    search->setPlaceholderText(tr("Search Transcript"));
    search->setAccessibleName(tr("Search Transcript"));
    search->setClearButtonEnabled(true);
    headLayout->addWidget(search);
    connect(search, &QLineEdit::textChanged, this, &STranscript::filter);

    scroll->hide();
    rows = new CueList(this);
    rows->setObjectName(QStringLiteral("Transcript"));
    rows->setFrameShape(QFrame::NoFrame);
    rows->setWordWrap(true);
    rows->setUniformItemSizes(false);
    rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setAccessibleName(tr("Transcript"));
    pageLayout->addWidget(rows, 1);
    auto seek = [this](QListWidgetItem *item) {
        const int row = rows->row(item);
        if (row < 0 || row >= starts.size())
            return;
        // Rounds up so that playback does not begin before the cue: a start of 20400 ms gives 21 s
        // if the cue ends at 23000. If it ends at 20900, second 21 lies past it, and 20 is sent
        // instead.
        const qint64 whole = (starts[row] + 999) / 1000;
        emit SeekAsked(int(whole * 1000 < ends[row] ? whole : starts[row] / 1000));
    };
    connect(rows, &QListWidget::itemClicked, this, seek);
    connect(rows, &QListWidget::itemActivated, this, seek);
}

void STranscript::SetTrack(const Captions::Track &track)
{
    rows->clear();
    starts.clear();
    ends.clear();
    marked = -1;
    if (!track.error.isEmpty()) {
        auto *item = new QListWidgetItem(track.error, rows);
        // Enabled but not selectable. `starts` stays empty on this path, so a click on the message
        // fails the range check in `seek` and asks for nothing.
        item->setFlags(Qt::ItemIsEnabled);
        return;
    }
    qint64 last = 0;
    for (const Captions::Cue &cue : track.cues)
        last = std::max(last, cue.start);
    QString format = ViewMath::TimeFormat(int(last / 1000));
    // Keeps a minutes part for short tracks, so that 20 s reads "0:20" and not "20".
    if (format == QLatin1String("ss"))
        format = QStringLiteral("m:ss");
    for (const Captions::Cue &cue : track.cues) {
        const QString time = ViewMath::FormatTime(int(cue.start / 1000), format);
        const QString text = QString(cue.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        auto *item = new QListWidgetItem(time + QStringLiteral("  ") + text, rows);
        item->setData(Qt::AccessibleTextRole, time + QStringLiteral(", ") + text);
        starts.append(cue.start);
        ends.append(cue.end);
    }
    // New rows start out visible, so the query still in the search field is applied to them again.
    filter(search->text());
}

void STranscript::SetTime(qint64 ms)
{
    if (ms < 0 || starts.isEmpty())
        return;
    // Cues are ordered by start: the last one that has started is the one heard (or just heard).
    const int row = int(std::upper_bound(starts.begin(), starts.end(), ms) - starts.begin()) - 1;
    // With starts 0, 4000 and 9000, a time of 4000 gives row 1. A time before the first start
    // gives -1, which only clears the mark.
    mark(row);
}

void STranscript::mark(int row)
{
    // Repeated times within one cue end here, so the list does not scroll back while the user
    // looks elsewhere in it.
    if (row == marked)
        return;
    if (marked >= 0 && marked < rows->count()) {
        QListWidgetItem *old = rows->item(marked);
        QFont font = old->font();
        font.setBold(false);
        old->setFont(font);
        old->setData(Qt::BackgroundRole, QVariant());
    }
    marked = row;
    if (row < 0 || row >= rows->count())
        return;
    QListWidgetItem *item = rows->item(row);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setData(Qt::BackgroundRole, rows->palette().color(QPalette::AlternateBase));
    if (isVisible() && !item->isHidden())
        rows->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void STranscript::filter(const QString &query)
{
    const QString wanted = query.trimmed();
    for (int i = 0; i < rows->count(); ++i) {
        QListWidgetItem *item = rows->item(i);
        // Rows are hidden, never removed, so their numbers keep matching `starts` and `ends`.
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}
