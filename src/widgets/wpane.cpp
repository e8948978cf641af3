/*
 * Builds a page from a head frame and a scroll area stacked in one vertical layout, and lets the
 * scrolled widget be exchanged. Derived pages extend the head through its layouts, adding rows to
 * headLayout and buttons to titleLayout. The scroll area and its viewport outlive an exchange of
 * the content, so the drag scrolling set up in the constructor keeps working after SetContent().
 */
#include "wpane.h"

#include "bbutton.h"
#include "core/configs.h"
#include "core/globals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane(const QString &text, QWidget *parent) : QWidget(parent)
{
    pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    head = new QFrame(this);
    head->setObjectName(QStringLiteral("SHead"));
    headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(10, 14, 10, 16);

    titleRow = new QWidget(head);
    titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    // A null CONFS counts as false and so picks "a1r".
    const bool ltr = CONFS && CONFS->ltr;
    back = new BButton(ltr ? QStringLiteral("a1l") : QStringLiteral("a1r"), tr("Back to Courses"), 18, 30, 0, 0, titleRow);
    title = new QLabel(text, titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(back);
    titleLayout->addSpacing(3);
    titleLayout->addWidget(title);
    // The stretch takes the spare width, so widgets added to the row later land at its far end.
    titleLayout->addStretch();
    headLayout->addWidget(titleRow);
    pageLayout->addWidget(head);

    scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(scroll->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    QScroller::scroller(scroll->viewport())->setScrollerProperties(properties);
    // Made without a parent, because setWidget() gives the scroll area ownership.
    content = new QWidget;
    scroll->setWidget(content);
    pageLayout->addWidget(scroll);
    hide();
}

void WPane::SetContent(QWidget *widget)
{
    // Taking the old widget out first keeps setWidget() from deleting it at once. With
    // deleteLater() a call that comes from inside the old content can still finish.
    QWidget *old = scroll->takeWidget();
    if (old)
        old->deleteLater();
    content = widget;
    scroll->setWidget(content);
}
