#pragma once

#include <QPushButton>

// A flat icon button that only Tab gives the keyboard focus: icon ":/img/<icon>.svg" at
// iconSize, fixed size width × height (height 0: square); its tool tip is its accessible name.
class BButton : public QPushButton
{
    Q_OBJECT

public:
    BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height = 0,
            int paddingBottom = 0, QWidget *parent = nullptr);

    // Shows ":/img/<name>.svg" instead.
    void SetIcon(const QString &name);
};
