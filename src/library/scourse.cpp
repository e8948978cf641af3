#include "scourse.h"

#include "app/log.h"
#include "app/configs.h"
#include "app/globals.h"
#include "coursesearch.h"
#include "downloads/downloadstore.h"
#include "progressstore.h"
#include "rows.h"
#include "wcontent.h"
#include "wexam.h"
#include "wmedia.h"
#include "wsegment.h"
#include "wtext.h"
#include "widgets/bbutton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(SDownloads *downloads, QWidget *parent) : WSPane(QString(), parent), downloads(downloads)
{
    continueButton = new QPushButton(tr("Continue"), head);
    continueButton->setObjectName(QStringLiteral("continue"));
    continueButton->setCursor(Qt::PointingHandCursor);
    continueButton->hide();
    // In the title row, before the search button: the page below does not move when it shows.
    titleLayout->insertWidget(titleLayout->indexOf(search), continueButton);
    titleLayout->insertSpacing(titleLayout->indexOf(search), 6);
    title->setMinimumWidth(1);  // a long name gives way to the button
    connect(continueButton, &QPushButton::clicked, this, [this] {
        if (continueItem)
            emit ContinueAsked(continueItem);
    });
}

SCourse::~SCourse() { delete holder; }

void SCourse::AddDownload(WMedia *item)
{
    const CourseDesc::MediaFile file = item->item.File(CONFS && CONFS->vlow);
    if (file.name.isEmpty())
        return;
    const std::optional<int> id = DownloadStore::Insert(lid, cid, item->id, file.variant == Ident::Variant::Low ? 1 : 0,
                                                        file.size, item->title);
    if (id)
        emit Added(*id);
}

void SCourse::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &folder,
                     const QJsonObject &info, const QJsonArray &data, const QJsonObject &user)
{
    lid = courseLid;
    cid = courseCid;
    CourseDesc::ReadOptions options;
    options.imageFolder = folder.filePath(QStringLiteral("data"));
    options.user = user;
    course = CourseDesc::Read(info, data, options);

    title->setText(ElideName(course.info.name));

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 10);
    // In place before it fills: a page moved into the scroll area afterwards carries
    // every row through the move (fonts, palette, style, direction), which costs more
    // than making them.
    SetContent(page);
    contents.clear();
    segments.clear();
    if (holder)
        holder->deleteLater();  // with the old page
    holder = new QWidget;
    continueItem = nullptr;
    const QHash<QByteArray, ProgressStore::Entry> progress = ProgressStore::Course(lid, cid);

    for (const CourseDesc::Segment &s : course.segments)
        segments.append(new WSegment(s, page));
    // Segments and contents go in record order: walk both lists by record index.
    int nextSegment = 0;
    auto placeSegmentsBefore = [&](int record) {
        while (nextSegment < segments.size() && course.segments[nextSegment].record < record)
            layout->addWidget(segments[nextSegment++]);
    };
    for (const CourseDesc::Content &c : course.contents) {
        placeSegmentsBefore(c.record);
        WSegment *segment = c.segment >= 0 ? segments[c.segment] : nullptr;
        WExam *prerequisite = c.prerequisite >= 0 ? qobject_cast<WExam *>(contents.value(c.prerequisite)) : nullptr;
        // A segment's contents wait in the holder until it opens; the others are built now.
        QWidget *parent = segment ? holder : page;
        WContent *content = nullptr;
        switch (c.type) {
        case CourseDesc::Media:
            content = new WMedia(c, folder, this, segment, prerequisite, parent);
            break;
        case CourseDesc::Text:
            content = new WText(c, segment, prerequisite, parent);
            break;
        case CourseDesc::Exam:
            content = new WExam(c, segment, prerequisite, parent);
            break;
        }
        contents.append(content);
        const auto stored = progress.constFind(c.id);
        if (stored != progress.cend())
            content->SetProgress(stored->percent, stored->done);
        if (segment) {
            segment->Add(content);
        } else {
            content->Build();
            layout->addWidget(content);
        }
    }
    placeSegmentsBefore(INT_MAX);
    setContinue(Find(ProgressStore::Last(lid, cid)));
    layout->addStretch();
    CloseSearch();
    qCInfo(lcApp) << "course page built:" << course.segments.size() << "segments," << contents.size() << "contents";
    LogWhenPainted(page, "course page shown");
    emit Built();
}

void SCourse::Search(const QString &query)
{
    qCInfo(lcApp) << "course search:" << query.size() << "characters";
    LogWhenPainted(content, "course search shown");
    const CourseSearch::Shown shown = CourseSearch::Match(course, query);
    // Only what changes is touched; rows not built yet take their state along when built.
    for (int i = 0; i < segments.size() && i < shown.segments.size(); ++i)
        if (segments[i]->isHidden() == shown.segments[i])
            segments[i]->setVisible(shown.segments[i]);
    for (int i = 0; i < contents.size() && i < shown.contents.size(); ++i)
        if (contents[i]->isHidden() == shown.contents[i])
            contents[i]->setVisible(shown.contents[i]);
}

WContent *SCourse::Find(const QByteArray &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (WContent *content : contents)
        if (content->id == id)
            return content;
    return nullptr;
}

void SCourse::setContinue(WContent *item)
{
    continueItem = item && item->type == WContent::MEDIA ? item : nullptr;
    continueButton->setVisible(continueItem != nullptr);
}

void SCourse::Progressed(const QByteArray &id, int percent, bool done)
{
    WContent *item = Find(id);
    if (!item)
        return;
    item->SetProgress(percent, done);
    if (item->type == WContent::MEDIA)
        setContinue(item);
}
