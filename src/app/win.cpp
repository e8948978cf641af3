#include "win.h"

#include "configs.h"
#include "edition.h"
#include "globals.h"
#include "exams/reportqueue.h"
#include "icons.h"
#include "library/wside.h"
#include "playback/wmain.h"
#include "service/courseservice.h"
#include "service/updatecheck.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSizeGrip>
#include <QSqlError>
#include <QWheelEvent>
#include <cmath>

QFontMetrics *Win::fmetrics = nullptr;

namespace {

QFontMetrics *makeMetrics()
{
    QFont font(QStringLiteral("tpfont"));
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(average > 0 ? int(std::floor(7800.0 / average)) : 78);
    return new QFontMetrics(font);
}

} // namespace

Win::Win() : service(new CourseService(this)), reports(new ReportQueue(service, this))
{
    hide();
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setWindowTitle(QString::fromLatin1(Edition::Name));
    setMinimumSize(352, 198);
    resize(900, 600);

    if (!fmetrics)
        fmetrics = makeMetrics();

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    main = new WMain(this);
    grid->addWidget(main, 0, 0);

    side = new WSide(this);
    Relayout();

    grip = new QSizeGrip(this);
    grip->resize(16, 16);
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    Icon::Fill();
    side->Init();
    main->Init();
    main->SetNarrow(narrow == 1);
    main->SideIcons();

    WHead *head = main->head;
    WFoot *foot = main->foot;
    PlaybackInit();

    connect(head->pin, &QPushButton::clicked, this, &Win::TogglePin);
    connect(head->min, &QPushButton::clicked, this, &Win::Minimize);
    connect(head->max, &QPushButton::clicked, this, &QWidget::showMaximized);
    connect(head->norm, &QPushButton::clicked, this, &QWidget::showNormal);
    connect(head->full, &QPushButton::clicked, this, &QWidget::showFullScreen);
    connect(head->close, &QPushButton::clicked, this, &QWidget::close);
    connect(foot->play, &QPushButton::clicked, this, &Win::PauseToggle);
    connect(foot->seek, &QSlider::valueChanged, this, &Win::Jump);
    connect(foot->gain->slider, &QSlider::valueChanged, this, [this, foot](int value) {
        Gain(value);
        foot->gain->slider->setValue(CONFS->pgain);
    });
    connect(foot->rate->slider, &QSlider::valueChanged, this, [this, foot](int value) {
        Rate(value);
        foot->rate->slider->setValue(CONFS->prate);
    });
    connect(foot->side, &QPushButton::clicked, this, &Win::SideTog);
    connect(main->toggle, &QPushButton::clicked, this, &Win::SideTog);
    foot->gain->slider->setValue(CONFS->pgain);
    foot->rate->slider->setValue(CONFS->prate);
    main->installEventFilter(this);

    reports->PostStored();
    UpdateCheck::Start(this, service);

    startTimer(1000, Qt::CoarseTimer);
    QApplication::restoreOverrideCursor();
}

Win::~Win()
{
    PlaybackEnd();
    delete reports;
    delete service;
}

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    auto *dialog = new WDialog(this);
    dialog->Button(QObject::tr("Reset APP"), &Configs::Reset);
    dialog->Message(QObject::tr("DB %1 Error.").arg(error.type()) + QStringLiteral("<br>") + error.text().toHtmlEscaped(),
                    true);
    return true;
}

void Win::SideTog()
{
    side->setVisible(!side->isVisible());
    main->SetSideShown(side->isVisible());
}

void Win::Relayout()
{
    const int value = width() < 651 ? 1 : 0;
    if (value == narrow)
        return;
    narrow = value;
    main->SetNarrow(narrow == 1);
    if (main->initialised)
        main->SideIcons();
    grid->removeWidget(side);
    if (narrow) {
        side->setMinimumWidth(0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(side, 1, 0);
    } else {
        side->setFixedWidth(350);
        grid->addWidget(side, 0, 1);
    }
}

void Win::Minimize()
{
    setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    show();
    showMinimized();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    show();
}

void Win::TogglePin()
{
    pinned = !pinned;
    setWindowFlag(Qt::WindowStaysOnTopHint, pinned);
    show();
    main->head->pin->SetIcon(pinned ? QStringLiteral("pin_on") : QStringLiteral("pin"));
}

void Win::FullToggle()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void Win::StepSlider(QWidget *widget, bool up)
{
    static_cast<QSlider *>(widget)->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                                     : QAbstractSlider::SliderSingleStepSub);
}

bool Win::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        if (playing)
            main->Controls(false);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent *>(e)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            ShortSeek(button == Qt::BackButton ? -10 : 10);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        main->Controls(true);
        switch (static_cast<QKeyEvent *>(e)->key()) {
        case Qt::Key_Escape:
            if (isFullScreen())
                showNormal();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FullToggle();
            return true;
        case Qt::Key_Left:
            ShortSeek(-10);
            return true;
        case Qt::Key_Right:
            ShortSeek(10);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            StepSlider(main->foot->gain->slider, static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up);
            return true;
        case Qt::Key_Space:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaTogglePlayPause:
            PauseToggle();
            return true;
        case Qt::Key_BracketLeft:
        case Qt::Key_BracketRight:
            StepSlider(main->foot->rate->slider, static_cast<QKeyEvent *>(e)->key() == Qt::Key_BracketRight);
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::Resize:
        grip->move(width() - grip->width(), height() - grip->height());
        Relayout();
        return true;
    case QEvent::Close:
        e->ignore();
        if (ExamActive())
            return true;
        hide();
        QCoreApplication::processEvents();
        Stop(true, true);
        CONFS->Update(QStringLiteral("prate"), CONFS->prate);
        CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
        QCoreApplication::quit();
        return true;
    case QEvent::WindowActivate:
        FocusChanged(true);
        return true;
    case QEvent::WindowDeactivate:
        FocusChanged(false);
        return true;
    case QEvent::WindowStateChange:
        main->head->State(windowState());
        main->Controls(true);
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

bool Win::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != main)
        return QFrame::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            if (!isFullScreen()) {
                press = m->globalPos();
                dragging = true;
            }
        } else {
            dragging = false;
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (dragging) {
            const QPoint now = static_cast<QMouseEvent *>(e)->globalPos();
            move(pos() + now - press);
            press = now;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        if (static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            FullToggle();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            main->Controls(true);
            PauseToggle();
        }
        return true;
    case QEvent::Wheel:
        StepSlider(main->foot->gain->slider, static_cast<QWheelEvent *>(e)->angleDelta().y() >= 1);
        return true;
    case QEvent::HoverMove:
        main->Controls(true);
        return true;
    case QEvent::Resize:
        PlayerResized();
        return false;
    default:
        return false;
    }
}

bool Win::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QFrame::nativeEvent(eventType, message, result);
}
