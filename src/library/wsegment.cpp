#include "wsegment.h"

#include "rows.h"
#include "wseghead.h"

#include <QLabel>
#include <QVBoxLayout>

WSegment::WSegment(const CourseDesc::Segment &segment, QWidget *parent) : WSearch(parent)
{
    name = segment.name;
    description = segment.desc;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new WSegHead(this, this);
    layout->addWidget(head);
    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    if (HasText(description)) {
        QLabel *label = DescriptionLabel(description, body);
        label->setContentsMargins(15, 0, 15, 7);
        bodyLayout->addWidget(label);
    }
    layout->addWidget(body);
    SetExpanded(false);
}

void WSegment::SetExpanded(bool value)
{
    expanded = value;
    body->setVisible(expanded);
    head->Expand(expanded);
}

bool WSegment::Search(const QString &query)
{
    bool matched = false;
    for (QObject *child : body->children())
        if (auto *item = qobject_cast<WSearch *>(child))
            matched = item->Search(query) || matched;
    const bool visible = matched || query.isEmpty() || name.contains(query) || description.contains(query);
    setVisible(visible);
    return visible;
}
