#include "wside.h"

#include "app/configs.h"
#include "app/globals.h"
#include "app/win.h"
#include "downloads/sdownloads.h"
#include "library/scourse.h"
#include "library/scourses.h"
#include "playback/wmain.h"
#include "settings/ssettings.h"
#include "widgets/bbutton.h"
#include "widgets/wload.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane(const QString &text, QWidget *parent) : QWidget(parent)
{
    pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    head = new QFrame(this);
    head->setObjectName(QStringLiteral("SHead"));
    headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(10, 14, 10, 16);

    titleRow = new QWidget(head);
    titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    const bool ltr = CONFS && CONFS->ltr;
    back = new BButton(ltr ? QStringLiteral("a1l") : QStringLiteral("a1r"), tr("Back to Courses"), 18, 30, 0, 0, titleRow);
    title = new QLabel(text, titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(back);
    titleLayout->addSpacing(3);
    titleLayout->addWidget(title);
    titleLayout->addStretch();
    headLayout->addWidget(titleRow);
    pageLayout->addWidget(head);

    scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(scroll->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    QScroller::scroller(scroll->viewport())->setScrollerProperties(properties);
    content = new QWidget;
    scroll->setWidget(content);
    pageLayout->addWidget(scroll);
    hide();
}

void WPane::SetContent(QWidget *widget)
{
    QWidget *old = scroll->takeWidget();
    if (old)
        old->deleteLater();
    content = widget;
    scroll->setWidget(content);
}

WSPane::WSPane(const QString &text, QWidget *parent) : WPane(text, parent)
{
    searchRow = new QWidget(head);
    searchRow->setObjectName(QStringLiteral("search"));
    auto *row = new QHBoxLayout(searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(searchRow);
    field->setPlaceholderText(tr("Search"));
    QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QApplication::sendEvent(field, &direction);
    close = new BButton(QStringLiteral("close"), tr("Close Search"), 18, 30, 0, 0, searchRow);
    row->addWidget(field);
    row->addWidget(close);
    searchRow->hide();
    headLayout->addWidget(searchRow);

    search = new BButton(QStringLiteral("search"), tr("Search"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(search);

    static QColor purple(QStringLiteral("#61D"));
    spinner = new WLoad(this, 50, 8, 22, &purple);
    pageLayout->addWidget(spinner, 1, Qt::AlignCenter);

    timer.setSingleShot(true);
    timer.setInterval(1500);

    connect(search, &QPushButton::clicked, this, [this] {
        field->setFocus();
        searchRow->show();
        titleRow->hide();
    });
    connect(field, &QLineEdit::textEdited, this, [this] {
        scroll->hide();
        spinner->Show(0);
        timer.start();
    });
    connect(&timer, &QTimer::timeout, this, [this] {
        Search(field->text().toLower());
        spinner->Show(1);
        scroll->show();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        Search(QString());
        CloseSearch();
    });
}

void WSPane::CloseSearch()
{
    field->clear();
    titleRow->show();
    searchRow->hide();
}

WSide::WSide(Win *win) : win(win)
{
    setObjectName(QStringLiteral("side"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(CONFS && CONFS->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    courses = new SCourses(win, this);
    layout->addWidget(courses);
    welcome = new WWelcome(win, this);
    layout->addWidget(welcome);
    Home();
}

void WSide::ShowPage(QWidget *page)
{
    for (QWidget *p : {static_cast<QWidget *>(courses), static_cast<QWidget *>(course),
                       static_cast<QWidget *>(settings), static_cast<QWidget *>(downloads),
                       static_cast<QWidget *>(welcome)})
        if (p && p != page)
            p->hide();
    page->show();
}

void WSide::Init()
{
    connect(courses->download, &QPushButton::clicked, this, &WSide::Download);
    connect(courses->setting, &QPushButton::clicked, this, &WSide::Setting);

    downloads = new SDownloads(win, this);
    layout->addWidget(downloads);
    connect(downloads->back, &QPushButton::clicked, this, &WSide::Home);

    settings = new SSettings(downloads, this);
    layout->addWidget(settings);
    connect(settings->back, &QPushButton::clicked, this, &WSide::Home);

    course = new SCourse(win, downloads, this);
    connect(course, &SCourse::Added, downloads, &SDownloads::Added);
    layout->addWidget(course);
    connect(course->back, &QPushButton::clicked, this, &WSide::Leave);
}

void WSide::Home()
{
    ShowPage(courses);
    if (courses->Build() == 0)
        ShowPage(welcome);
}

void WSide::Download()
{
    win->Main()->ShowLogo();
    ShowPage(downloads);
}

void WSide::Setting()
{
    win->Main()->ShowLogo();
    ShowPage(settings);
}

void WSide::Leave()
{
    if (!win->courseOpen)
        return;
    if (win->ExamActive())
        return;
    win->Stop(true, false);
    win->courseOpen = false;
    QCoreApplication::processEvents();
    win->Main()->ShowLogo();
    show();
    win->Main()->SetSideShown(true);
    Home();
}
