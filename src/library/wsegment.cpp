/*
 * Starts a segment as its head alone and builds the body on the first SetExpanded(true). Contents
 * must be added before that, because fill reads rows only once.
 */
#include "wsegment.h"

#include "rows.h"
#include "wcontent.h"
#include "wseghead.h"

#include <QLabel>
#include <QVBoxLayout>

WSegment::WSegment(const CourseDesc::Segment &segment, std::function<WContent *(int)> item, QWidget *parent)
    : WSearch(parent), item(std::move(item))
{
    name = segment.name;
    description = segment.desc;
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The head reads the segment's name in its constructor, so name must be set by now.
    head = new WSegHead(this, this);
    layout->addWidget(head);
    SetExpanded(false);
}

void WSegment::fill()
{
    if (body)
        return;
    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    // Hidden while it is filled; SetExpanded shows it afterwards.
    body->hide();
    layout->addWidget(body);
    if (HasText(description)) {
        QLabel *label = DescriptionLabel(description, body);
        label->setContentsMargins(15, 0, 15, 7);
        bodyLayout->addWidget(label);
    }
    for (int index : rows) {
        WContent *row = item(index);
        // The body becomes the item's owner here, whatever parent it was made with.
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
    if (body)
        body->setVisible(expanded);
    head->Expand(expanded);
}
