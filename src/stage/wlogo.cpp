/*
 * Fills its area with black and centres the logo picture above the version line, using equal
 * stretches at the top and bottom.
 */
#include "wlogo.h"

#include "core/edition.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

WLogo::WLogo(QWidget *parent) : QWidget(parent)
{
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #000"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(150, 150));
    picture->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(Edition::Version), this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    layout->addStretch();
    layout->addWidget(picture);
    layout->addSpacing(10);
    layout->addWidget(version);
    layout->addStretch();
}
