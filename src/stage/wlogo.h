#pragma once

#include <QWidget>

// The logo screen shown when nothing plays.
class WLogo : public QWidget
{
    Q_OBJECT

public:
    explicit WLogo(QWidget *parent);
};
