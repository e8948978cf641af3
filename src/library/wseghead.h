#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QMouseEvent;
class WSegment;

// The header row of a segment: a click, Return or Space folds or unfolds the body.
class WSegHead : public QWidget
{
    Q_OBJECT

public:
    WSegHead(WSegment *segment, QWidget *parent);
    // The arrow: "dw" when expanded, "uw" when collapsed.
    void Expand(bool expanded);

    bool clickable = true;
    QLabel *arrow;
    WSegment *segment;
    QGraphicsOpacityEffect *opacity;

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
