#pragma once

#include "widgets/wpane.h"

class QPushButton;

// What the side bar shows while the library holds no course.
class WWelcome : public WPane
{
    Q_OBJECT

public:
    explicit WWelcome(QWidget *parent);

    QPushButton *import;

signals:
    void Imported();
};
