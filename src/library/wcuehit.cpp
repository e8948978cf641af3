/*
 * Builds a search result row for one caption cue and reports when it is opened. The row keeps its
 * own copy of the cue in said, and both a key and a left click emit OpenAsked with the row itself,
 * so the receiver can read the time from it.
 */
#include "wcuehit.h"

#include "rows.h"
#include "wcontent.h"
#include "widgets/rowaccess.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

[[maybe_unused]] const bool accessibleRows = RowAccess::Register("WCueHit");

} // namespace

WCueHit::WCueHit(const CourseSearch::Said &found, const CourseDesc::Content &content, QWidget *parent)
    : QFrame(parent), said(found)
{
    setObjectName(QStringLiteral("cuehit"));
    setCursor(Qt::PointingHandCursor);
    const QString time = ContentTime(said.second);
    // Content 3 named "Loops" with a cue at 330 s gives "3. Loops" above and "5:30" before the
    // cue's text.
    const QString item = QString::number(content.number) + QStringLiteral(". ") + content.name;
    // One arg call fills the three places in a single pass, so a "%2" inside a name or caption
    // stays as it is.
    MarkRow(this, tr("Said in %1 at %2: %3").arg(item, time, said.text));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 5, 15, 5);
    layout->setSpacing(2);
    auto *name = new QLabel(DirectionMark() + ElideName(item), this);
    name->setObjectName(QStringLiteral("name"));
    name->setToolTip(content.name);
    layout->addWidget(name);
    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("said"));
    // Markup in a caption, such as "<i>", is shown as written.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setText(DirectionMark() + time + QStringLiteral("  ") + said.text);
    layout->addWidget(line);
}

bool WCueHit::event(QEvent *e)
{
    if (isEnabled() && RowKey(this, e, [this] { emit OpenAsked(this); }, nullptr))
        return true;
    return QFrame::event(e);
}

void WCueHit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit OpenAsked(this);
    QFrame::mouseReleaseEvent(event);
}
