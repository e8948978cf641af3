#pragma once

#include "mvideo.h"

#include <QRect>
#include <QWidget>

// The painter surface: draws the ready-scaled RGB32 pictures of the filter graph in place.
class MVideoC : public QWidget, public MVideo
{
    Q_OBJECT

public:
    explicit MVideoC(QWidget *parent);
    void Size(const QPoint &pos, const QSize &size) override;
    void Paint(AVFrame *frame) override;
    QWidget *widget() override { return this; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect area;  // (0, 0) to (width - 1, height - 1)
};
