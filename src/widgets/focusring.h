#pragma once

#include <QWidget>

// The keyboard focus frame of widgets that draw no focus of their own (the rows of the side
// bar, the player view): a one-pixel frame in the skin's focus colour laid over the widget
// that has the focus, above its children, taking no input and moving nothing. It shows
// when the focus came by keyboard or by the program (not by a click) and goes with the
// focus. Interface thread only.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    // The frame shows on `widget` whenever it gets the focus other than by the mouse.
    static void Attach(QWidget *widget);
    // The widget the frame is shown on; null while it is hidden.
    static QWidget *Shown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget *parent);
};
