#pragma once

#include <QPixmap>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class WSegment;

// The header row of a segment: its name on one side, the fold arrow on the other; a click
// (or Return or Space) folds or unfolds the body. One widget that paints both (no child labels, layout or
// graphics effect): a course has hundreds of heads, all made and laid out when it opens.
// Its font and colour come from the style sheet (`WSegHead`).
class WSegHead : public QWidget
{
    Q_OBJECT

public:
    WSegHead(WSegment *segment, QWidget *parent);
    // The arrow: "dw" when expanded, "uw" when collapsed.
    void Expand(bool expanded);
    // The arrow's opacity: dimmed while the segment holds the current content.
    void SetOpacity(qreal value);
    qreal Opacity() const { return opacity; }
    // The name as painted (elided like every name).
    QString Text() const { return text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool clickable = true;
    WSegment *segment;

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth() const;
    QString text;
    QPixmap arrow;
    qreal opacity = 1;
};
