#include "wcontent.h"

#include "app/configs.h"
#include "app/globals.h"
#include "app/icons.h"
#include "rows.h"
#include "scourse.h"
#include "widgets/wdialog.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextDocumentFragment>
#include <QTime>
#include <QVBoxLayout>

namespace {

bool hasText(const QString &html)
{
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).isEmpty();
}

QLabel *descriptionLabel(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + html +
                                 QStringLiteral("</div>"),
                             parent);
    label->setObjectName(QStringLiteral("desc"));
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

// The course page a row belongs to.
SCourse *pageOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *page = qobject_cast<SCourse *>(w))
            return page;
    return nullptr;
}

} // namespace

QString ContentTime(int seconds)
{
    if (seconds >= 24 * 3600 || seconds < 0)
        return QString();
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("h:mm:ss")).remove(QRegularExpression(QStringLiteral("^0:0?")));
}

WSegHead::WSegHead(WSegment *segment, QWidget *parent) : QWidget(parent), segment(segment)
{
    setObjectName(QStringLiteral("head"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(ElideName(segment->name), this);
    label->setObjectName(QStringLiteral("name"));
    label->setToolTip(segment->name);
    layout->addWidget(label);
    layout->addStretch();
    arrow = new QLabel(this);
    opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(1);
    arrow->setGraphicsEffect(opacity);
    layout->addWidget(arrow);
}

void WSegHead::Expand(bool expanded) { arrow->setPixmap(Icon::Get(expanded ? QStringLiteral("dw") : QStringLiteral("uw"))); }

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickable && event->button() == Qt::LeftButton)
        segment->SetExpanded(!segment->expanded);
}

WSegment::WSegment(const CourseDesc::Segment &segment, QWidget *parent) : WSearch(parent)
{
    name = segment.name;
    description = segment.desc;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new WSegHead(this, this);
    layout->addWidget(head);
    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    if (hasText(description)) {
        QLabel *label = descriptionLabel(description, body);
        label->setContentsMargins(15, 0, 15, 7);
        bodyLayout->addWidget(label);
    }
    layout->addWidget(body);
    SetExpanded(false);
}

void WSegment::SetExpanded(bool value)
{
    expanded = value;
    body->setVisible(expanded);
    head->Expand(expanded);
}

bool WSegment::Search(const QString &query)
{
    bool matched = false;
    for (QObject *child : body->children())
        if (auto *item = qobject_cast<WSearch *>(child))
            matched = item->Search(query) || matched;
    const bool visible = matched || query.isEmpty() || name.contains(query) || description.contains(query);
    setVisible(visible);
    return visible;
}

WContent::WContent(const CourseDesc::Content &content, WSegment *segment, WExam *prerequisite, QWidget *parent)
    : WSearch(parent), item(content), type(TYPE(content.type)), duration(content.duration), id(content.id),
      prerequisite(prerequisite), segment(segment)
{
    name = content.searchName;
    description = content.searchDesc;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *row = new QWidget(this);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto *title = new QLabel(DirectionMark() + ElideName(QString::number(content.number) + QStringLiteral(". ") + content.name), row);
    title->setObjectName(QStringLiteral("name"));
    title->setToolTip(content.name);
    rowLayout->addWidget(title);
    rowLayout->addStretch();
    if (content.duration != 0) {
        auto *time = new QLabel(ContentTime(content.duration), row);
        time->setObjectName(QStringLiteral("time"));
        time->setContentsMargins(4, 3, 4, 0);
        rowLayout->addWidget(time);
    }
    auto *icon = new QLabel(row);
    icon->setPixmap(Icon::Get(content.code));
    rowLayout->addWidget(icon);
    layout->addWidget(row);

    if (hasText(content.desc)) {
        descLabel = descriptionLabel(DirectionMark() + content.desc, this);
        descLabel->setContentsMargins(0, 5, 0, 0);
        descLabel->hide();
        layout->addWidget(descLabel);
    }
}

bool WContent::Search(const QString &query)
{
    const bool visible = query.isEmpty() || name.contains(query) || description.contains(query);
    setVisible(visible);
    return visible;
}

void WContent::Mark(bool on)
{
    setStyleSheet(on ? QStringLiteral("WContent {background: #22332d} #name {font-weight: bold} "
                                      "#desc, #time, #name {color: #FFF}")
                     : QString());
    if (descLabel)
        descLabel->setVisible(on);
    if (!segment)
        return;
    segment->head->clickable = !on;
    segment->head->opacity->setOpacity(on ? 0.3 : 0.999);
    segment->holdsCurrent = on;
    if (on)
        segment->SetExpanded(true);
}

bool WContent::Locked() const { return prerequisite && !prerequisite->passed; }

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (SCourse *page = pageOf(this))
            page->Open(this);
    WSearch::mouseReleaseEvent(event);
}

WMedia::WMedia(const CourseDesc::Content &content, const QDir &folder, SCourse *page, WSegment *segment,
               WExam *prerequisite, QWidget *parent)
    : WContent(content, segment, prerequisite, parent), audio(content.audio), sizes(content.sizes),
      masks(content.masks), title(content.name), image(content.img), folder(folder), page(page),
      chapters(content.chapters)
{
    grabGesture(Qt::TapAndHoldGesture);
}

bool WMedia::event(QEvent *e)
{
    if (isEnabled() && RowEvent(
                           e,
                           [this] { page->Open(this); },
                           [this](const QPoint &at) { Menu(at); }))
        return true;
    return WContent::event(e);
}

void WMedia::Menu(const QPoint &at)
{
    const CourseDesc::MediaFile file = item.File(CONFS && CONFS->vlow);
    if (file.name.isEmpty())
        return;
    const QFileInfo info(folder.filePath(file.name));
    const qint64 current = info.exists() ? info.size() : 0;

    QMenu menu(this);
    if (current < file.size) {
        connect(new WAction(tr("Add to Download List"), &menu), &QAction::triggered, this,
                [this] { page->AddDownload(this); });
    }
    if (info.exists()) {
        connect(new WAction(tr("Delete File"), &menu), &QAction::triggered, this, [this] {
            auto *dialog = new WDialog(this);
            dialog->Button(tr("Cancel"))->Button(tr("Delete File"), [this] { page->Remove(this); });
            dialog->Message(tr("Delete %1 File?").arg(title.toHtmlEscaped()), true);
        });
    }
    if (!menu.isEmpty())
        menu.exec(at);
}

WExam::WExam(const CourseDesc::Content &content, WSegment *segment, WExam *prerequisite, QWidget *parent)
    : WContent(content, segment, prerequisite, parent), passed(content.passed), preq(content.exam.preq),
      online(content.exam.online), mark(content.exam.mark), time(content.exam.time), wait(content.exam.wait),
      count(content.questions.size())
{
}
