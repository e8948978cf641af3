/*
 * Builds the bar with the title button and the window buttons, and shows those that fit the
 * window's state. The title opens the web site by itself, while the window buttons are only
 * created here: WMain connects them and passes state changes to State.
 */
#include "whead.h"

#include "core/edition.h"
#include "widgets/bbutton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QUrl>

WHead::WHead(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HEAD"));
    setFixedHeight(70);
    // The #HEAD selector limits the gradient to this frame; its child buttons would otherwise take
    // it over.
    setStyleSheet(QStringLiteral("#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0.8), stop: 1 rgba(0, 0, 0, 0));}"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(18, 15, 15, 23);

    title = new QPushButton(QIcon(QStringLiteral(":/skin/icon")), QString::fromLatin1(Edition::Name), this);
    title->setFlat(true);
    title->setIconSize(QSize(32, 32));
    title->setStyleSheet(QStringLiteral("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;"));
    title->setCursor(Qt::PointingHandCursor);
    title->setFocusPolicy(Qt::NoFocus);
    connect(title, &QPushButton::clicked, this, [] {
        const QString host = Edition::webHost();
        const int dot = host.indexOf(QLatin1Char('.'));
        // Drops the first label of the host: a.b.c becomes b.c, and a name without a dot is used
        // whole.
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + (dot >= 0 ? host.mid(dot + 1) : host)));
    });
    layout->addWidget(title);
    layout->addStretch();

    auto button = [&](const char *icon, const QString &tip) {
        auto *b = new BButton(QString::fromLatin1(icon), tip, 16, 26, 0, 0, this);
        layout->addWidget(b);
        return b;
    };
    pin = button("pin", tr("Always on Top"));
    min = button("min", tr("Minimize"));
    max = button("max", tr("Maximize"));
    norm = button("norm", tr("Normalize"));
    full = button("full", tr("Full Screen"));
    close = button("close", tr("Exit"));
    norm->hide();
}

void WHead::State(Qt::WindowStates states)
{
    // A maximized window offers norm and full, a full-screen one norm and max, and a plain one max
    // and full.
    norm->setVisible(states & (Qt::WindowMaximized | Qt::WindowFullScreen));
    max->setVisible(!(states & Qt::WindowMaximized));
    full->setVisible(!(states & Qt::WindowFullScreen));
}
