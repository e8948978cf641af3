#include "bbutton.h"

BButton::BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height, int paddingBottom,
                 QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    // Tab reaches it (a click leaves the focus where it was, with the player's keys); Return
    // or Space presses it then. Its tip names it to assistive technology.
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(true);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setFixedSize(width, height ? height : width);
    setIconSize(QSize(iconSize, iconSize));
    SetIcon(icon);
    setCursor(Qt::PointingHandCursor);
    if (paddingBottom)
        setStyleSheet(QStringLiteral("QPushButton {padding-bottom: %1}").arg(paddingBottom));
}

void BButton::SetIcon(const QString &name) { setIcon(QIcon(QStringLiteral(":/img/") + name + QStringLiteral(".svg"))); }
