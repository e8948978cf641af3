#include "wcontent.h"

#include "app/icons.h"
#include "rows.h"
#include "scourse.h"
#include "wexam.h"
#include "wseghead.h"
#include "wsegment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

namespace {

// The course page a row belongs to.
SCourse *pageOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *page = qobject_cast<SCourse *>(w))
            return page;
    return nullptr;
}

} // namespace

QString ContentTime(int seconds)
{
    if (seconds >= 24 * 3600 || seconds < 0)
        return QString();
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("h:mm:ss")).remove(QRegularExpression(QStringLiteral("^0:0?")));
}

WContent::WContent(const CourseDesc::Content &content, WSegment *segment, WExam *prerequisite, QWidget *parent)
    : WSearch(parent), item(content), type(TYPE(content.type)), duration(content.duration), id(content.id),
      prerequisite(prerequisite), segment(segment)
{
    name = content.searchName;
    description = content.searchDesc;
}

void WContent::Build()
{
    if (built)
        return;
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
    icon->setPixmap(Icon::Get(content.code));
    rowLayout->addWidget(icon);
    layout->addWidget(row);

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
        Build();
    }
    setStyleSheet(on ? QStringLiteral("WContent {background: #22332d} #name {font-weight: bold} "
                                      "#desc, #time, #name {color: #FFF}")
                     : QString());
    if (descLabel)
        descLabel->setVisible(on);
    if (!segment)
        return;
    segment->head->clickable = !on;
    segment->head->SetOpacity(on ? 0.3 : 0.999);
    segment->holdsCurrent = on;
}

bool WContent::Locked() const { return prerequisite && !prerequisite->passed; }

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (SCourse *page = pageOf(this))
            page->Open(this);
    WSearch::mouseReleaseEvent(event);
}
