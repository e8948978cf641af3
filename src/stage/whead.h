#pragma once

#include <QFrame>

class BButton;
class QPushButton;

// The head bar: the title button and the window buttons.
class WHead : public QFrame
{
    Q_OBJECT

public:
    explicit WHead(QWidget *parent);
    // Shows norm, max and full as the window's state asks.
    void State(Qt::WindowStates states);

    QPushButton *title;
    BButton *pin, *min, *max, *norm, *full, *close;
};
