#pragma once

#include <QByteArray>
#include <QWidget>

class BButton;
class WSlider;

// The volume control: a mute button whose icon follows the level, and a slider that
// appears while the pointer is over it.
class WGain : public QWidget
{
    Q_OBJECT

public:
    explicit WGain(QWidget *parent);
    void Toggle();
    void Change(int value);

    BButton *mute;
    WSlider *slider;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QByteArray svg;
};
