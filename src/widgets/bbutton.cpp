#include "bbutton.h"

BButton::BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height, int paddingBottom,
                 QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(toolTip);
    setFixedSize(width, height ? height : width);
    setIconSize(QSize(iconSize, iconSize));
    SetIcon(icon);
    setCursor(Qt::PointingHandCursor);
    if (paddingBottom)
        setStyleSheet(QStringLiteral("QPushButton {padding-bottom: %1}").arg(paddingBottom));
}

void BButton::SetIcon(const QString &name) { setIcon(QIcon(QStringLiteral(":/img/") + name + QStringLiteral(".svg"))); }
