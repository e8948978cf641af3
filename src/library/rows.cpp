#include "rows.h"

#include "app/configs.h"
#include "app/globals.h"
#include "app/log.h"

#include <QFontMetrics>
#include <QGestureEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTapAndHoldGesture>
#include <QTextDocumentFragment>
#include <QTimer>

WAction::WAction(const QString &text, QMenu *menu) : QWidgetAction(menu)
{
    setDefaultWidget(new QLabel(text, menu));
    menu->addAction(this);
}

QChar DirectionMark() { return CONFS && CONFS->ltr ? QChar(0x200E) : QChar(0x200F); }

namespace {

const QFontMetrics *nameMetrics = nullptr;

} // namespace

void SetNameMetrics(const QFontMetrics *metrics) { nameMetrics = metrics; }

QString ElideName(const QString &name)
{
    return nameMetrics ? nameMetrics->elidedText(name, Qt::ElideRight, 2300) : name;
}

bool HasText(const QString &html)
{
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).isEmpty();
}

QLabel *DescriptionLabel(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + html +
                                 QStringLiteral("</div>"),
                             parent);
    label->setObjectName(QStringLiteral("desc"));
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

bool RowEvent(QEvent *e, const std::function<void()> &open, const std::function<void(const QPoint &)> &menu)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton) {
            open();
            return true;
        }
        if (m->button() == Qt::RightButton) {
            menu(m->globalPos());
            return true;
        }
    }
    if (e->type() == QEvent::Gesture) {
        auto *gesture = static_cast<QGestureEvent *>(e)->gesture(Qt::TapAndHoldGesture);
        if (gesture && gesture->state() == Qt::GestureStarted) {
            menu(static_cast<QTapAndHoldGesture *>(gesture)->position().toPoint());
            return true;
        }
    }
    return false;
}

namespace {

// Runs its call after the first paint of the widget it watches, then goes.
class PaintNote : public QObject
{
public:
    PaintNote(QWidget *widget, std::function<void()> done) : QObject(widget), done(std::move(done))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            watched->removeEventFilter(this);
            // After the paint pass that this event starts.
            QTimer::singleShot(0, this, [this] {
                deleteLater();
                done();
            });
        }
        return false;
    }

private:
    std::function<void()> done;
    bool painted = false;
};

} // namespace

void LogWhenPainted(QWidget *widget, const char *message)
{
    new PaintNote(widget, [message] { qCInfo(lcApp) << message; });
}

void WhenPainted(QWidget *widget, std::function<void()> done) { new PaintNote(widget, std::move(done)); }
