#pragma once

#include <QWidget>

class QLabel;
class WSlider;

// The speed control: a label "1.0x" and a slider that appears while the pointer is over it.
class WRate : public QWidget
{
    Q_OBJECT

public:
    explicit WRate(QWidget *parent);

    WSlider *slider;
    QLabel *label;
    int closedWidth = 36;  // the width without the slider: the label's

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
