#include "bload.h"

#include "wload.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

BLoad::BLoad(const QString &text, QWidget *parent) : QFrame(parent)
{
    static QColor white(QStringLiteral("#FFF"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->setSpacing(6);
    ring = new WLoad(this, 12, 2, 0, &white);
    label = new QLabel(text, this);
    layout->addStretch();
    layout->addWidget(ring);
    layout->addWidget(label);
    layout->addStretch();
}

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (!busy && rect().contains(event->pos()))
        emit Clicked();
}
