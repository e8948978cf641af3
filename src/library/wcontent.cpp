/*
 * Makes a content row in two stages: the constructor sets the search texts and what assistive
 * tools read, and Build adds the labels, icon and progress bar once the row is needed. Progress
 * may arrive before Build; it is stored, and Build ends up showing it through ShowProgress. Mark
 * makes the row current or not, together with the state of its segment's head. Clicks and keys
 * only emit OpenAsked, so opening is left to whoever is connected.
 */
#include "wcontent.h"

#include "core/icons.h"
#include "core/ident.h"
#include "core/log.h"
#include "rows.h"
#include "wexam.h"
#include "widgets/rowaccess.h"
#include "wprogress.h"
#include "wseghead.h"
#include "wsegment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

namespace {

// The constant is there for its initialiser, which runs the registration during static
// initialisation.
[[maybe_unused]] const bool accessibleRows = RowAccess::Register("WContent");

} // namespace

QString ContentTime(int seconds)
{
    // QTime holds a time of day and would wrap at 24 hours, so longer durations give no text.
    if (seconds >= 24 * 3600 || seconds < 0)
        return QString();
    // Drops a zero hour and one leading zero of the minutes: 65 gives "0:01:05", then "1:05"; 5
    // gives "0:05"; 3605 stays "1:00:05".
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("h:mm:ss")).remove(QRegularExpression(QStringLiteral("^0:0?")));
}

WContent::WContent(const CourseDesc::Content &content, WSegment *segment, WExam *prerequisite, QWidget *parent)
    : WSearch(parent), item(content), type(TYPE(content.type)), duration(content.duration), id(content.id),
      prerequisite(prerequisite), segment(segment)
{
    name = content.searchName;
    description = content.searchDesc;
    // What the row shows: number, name and, when it has one, the duration.
    const QString time = content.duration != 0 ? ContentTime(content.duration) : QString();
    // Name and time go into one arg call, so a "%3" inside a name is not taken for the time's
    // place.
    MarkRow(this, time.isEmpty() ? tr("Content %1 %2").arg(content.number).arg(content.name)
                                 : tr("Content %1 %2 %3").arg(content.number).arg(content.name, time));
    // The exam's own `passed` is not set yet: the record's is the same now.
    setAccessibleDescription(type == EXAM && content.passed ? tr("Done") : tr("Not started"));
}

void WContent::Build()
{
    if (built)
        return;
    // Must be set before ShowProgress is called below, which leaves the widgets alone while the
    // row is unbuilt.
    built = true;
    const CourseDesc::Content &content = item;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *row = new QWidget(this);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto *title = new QLabel(DirectionMark() + ElideName(QString::number(content.number) + QStringLiteral(". ") + content.name), row);
    title->setObjectName(QStringLiteral("name"));
    title->setToolTip(content.name);
    rowLayout->addWidget(title);
    rowLayout->addStretch();
    if (content.duration != 0) {
        auto *time = new QLabel(ContentTime(content.duration), row);
        time->setObjectName(QStringLiteral("time"));
        time->setContentsMargins(4, 3, 4, 0);
        rowLayout->addWidget(time);
    }
    auto *icon = new QLabel(row);
    // Kept because ShowProgress finds the row's layout through it and puts the done mark just
    // before it.
    typeIcon = icon;
    icon->setPixmap(Icon::Get(content.code));
    rowLayout->addWidget(icon);
    layout->addWidget(row);
    if (type == MEDIA) {
        // The bar takes the lower margin's place: the row keeps its height.
        layout->setContentsMargins(15, 6, 15, 1);
        layout->addSpacing(2);
        bar = new WProgress(this);
        layout->addWidget(bar);
    }
    ShowProgress();

    if (HasText(content.desc)) {
        descLabel = DescriptionLabel(DirectionMark() + content.desc, this);
        descLabel->setContentsMargins(0, 5, 0, 0);
        descLabel->hide();
        layout->addWidget(descLabel);
    }
}

void WContent::Mark(bool on)
{
    if (on) {
        if (segment)
            segment->SetExpanded(true);  // builds this row with the others
        // Does nothing when the segment has just built the row; a row without a segment is built
        // here, so that its description label exists below.
        Build();
    }
    setStyleSheet(on ? QStringLiteral("WContent {background: #22332d} #name {font-weight: bold} "
                                      "#desc, #time, #name {color: #FFF}")
                     : QString());
    if (descLabel)
        descLabel->setVisible(on);
    if (!segment)
        return;
    // While the row is current its segment's head takes no clicks. Unmarking resets all three
    // values, so when the mark moves within a segment, unmark the old row before marking the new
    // one.
    segment->head->clickable = !on;
    segment->head->SetOpacity(on ? 0.3 : 0.999);
    segment->holdsCurrent = on;
}

void WContent::SetProgress(int value, bool isDone)
{
    // Out-of-range values are clamped: 130 becomes 100, -5 becomes 0. The done state is not
    // derived from the percentage.
    percent = qBound(0, value, 100);
    done = isDone;
    ShowProgress();
}

// For an exam the value given to SetProgress does not count. The cast requires every row of type
// EXAM to be a WExam, and its part does not exist yet while this class's constructor runs.
bool WContent::Done() const { return type == EXAM ? static_cast<const WExam *>(this)->passed : done; }

QString WContent::ProgressText() const
{
    // Done wins over the percentage: a media item done at 40 reads "Done", not "40% watched".
    if (Done())
        return tr("Done");
    if (type == MEDIA && percent > 0)
        return tr("%1% watched").arg(percent);
    return tr("Not started");
}

void WContent::ShowProgress()
{
    setAccessibleDescription(ProgressText());
    if (!built)
        return;
    const bool isDone = Done();
    if (isDone && !doneMark) {
        // Made for done rows only: most rows of a long course never need one.
        doneMark = new QLabel(typeIcon->parentWidget());
        doneMark->setObjectName(QStringLiteral("done"));
        doneMark->setPixmap(DoneMark(14));
        doneMark->setContentsMargins(4, 2, 4, 0);
        auto *rowLayout = static_cast<QHBoxLayout *>(typeIcon->parentWidget()->layout());
        rowLayout->insertWidget(rowLayout->indexOf(typeIcon), doneMark);
    }
    // A mark once made is hidden, not deleted, if the row stops being done.
    if (doneMark)
        doneMark->setVisible(isDone);
    if (bar)
        bar->SetPercent(percent);
    // Rows without progress are not logged, which keeps building a long course from filling the
    // log.
    if (percent > 0 || isDone)
        qCInfo(lcApp).noquote() << "progress shown" << Ident::ToHex(id) << percent << (isDone ? "done" : "");
}

// Reads the exam's current state at each call, so passing it unlocks the row without any update
// here. The prerequisite must outlive this row.
bool WContent::Locked() const { return prerequisite && !prerequisite->passed; }

bool WContent::event(QEvent *e)
{
    // Texts and exams have no menu; media rows handle their keys first (WMedia::event).
    if (isEnabled() && RowKey(this, e, [this] { emit OpenAsked(this); }, nullptr))
        return true;
    return WSearch::event(e);
}

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler still runs after the signal, so a directly connected slot must not delete
    // the row at once.
    if (event->button() == Qt::LeftButton)
        emit OpenAsked(this);
    WSearch::mouseReleaseEvent(event);
}
