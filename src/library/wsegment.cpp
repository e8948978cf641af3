#include "wsegment.h"

#include "rows.h"
#include "wcontent.h"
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
    layout->addWidget(body);
    SetExpanded(false);
}

void WSegment::Add(WContent *row) { rows.append(row); }

void WSegment::fill()
{
    if (filled)
        return;
    filled = true;
    if (HasText(description)) {
        QLabel *label = DescriptionLabel(description, body);
        label->setContentsMargins(15, 0, 15, 7);
        bodyLayout->addWidget(label);
    }
    for (WContent *row : rows) {
        row->setParent(body);
        row->Build();
        bodyLayout->addWidget(row);
    }
}

void WSegment::SetExpanded(bool value)
{
    if (value)
        fill();
    expanded = value;
    body->setVisible(expanded);
    head->Expand(expanded);
}
