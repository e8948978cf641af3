#include "scourse.h"

#include "app/log.h"
#include "app/configs.h"
#include "app/globals.h"
#include "coursesearch.h"
#include "downloads/downloadstore.h"
#include "rows.h"
#include "wcontent.h"
#include "wexam.h"
#include "wmedia.h"
#include "wsegment.h"
#include "wtext.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(SDownloads *downloads, QWidget *parent) : WSPane(QString(), parent), downloads(downloads) {}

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

void SCourse::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &courseFolder,
                     const QJsonObject &info, const QJsonArray &data, const QJsonObject &user)
{
    lid = courseLid;
    cid = courseCid;
    folder = courseFolder;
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
    segments.clear();
    items.fill(nullptr, course.contents.size());
    shown.clear();
    if (holder)
        holder->deleteLater();  // with the old page
    holder = new QWidget;

    const auto item = [this](int index) { return Item(index); };
    segments.reserve(course.segments.size());
    for (const CourseDesc::Segment &s : course.segments)
        segments.append(new WSegment(s, item, page));
    // Segments and contents go in record order: walk both lists by record index.
    int nextSegment = 0;
    auto placeSegmentsBefore = [&](int record) {
        while (nextSegment < segments.size() && course.segments[nextSegment].record < record)
            layout->addWidget(segments[nextSegment++]);
    };
    for (int i = 0; i < course.contents.size(); ++i) {
        const CourseDesc::Content &c = course.contents[i];
        placeSegmentsBefore(c.record);
        if (c.segment >= 0) {
            // Its item comes when the segment opens.
            segments[c.segment]->Add(i);
        } else {
            WContent *content = Item(i);
            content->Build();
            layout->addWidget(content);
        }
    }
    placeSegmentsBefore(INT_MAX);
    layout->addStretch();
    CloseSearch();
    qCInfo(lcApp) << "course page built:" << course.segments.size() << "segments," << course.contents.size()
                  << "contents," << Made() << "items";
    LogWhenPainted(page, "course page shown");
    emit Built();
}

WContent *SCourse::Item(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    // A prerequisite stands before its content and is made first: down the chain to the
    // first content that has its item (or no prerequisite), then up again.
    QVector<int> chain;
    for (int i = index; i >= 0 && !items[i];) {
        chain.append(i);
        const int prerequisite = course.contents[i].prerequisite;
        i = prerequisite < i ? prerequisite : -1;
    }
    for (int k = chain.size() - 1; k >= 0; --k)
        make(chain[k]);
    return items[index];
}

void SCourse::make(int index)
{
    const CourseDesc::Content &c = course.contents[index];
    WSegment *segment = c.segment >= 0 ? segments.value(c.segment) : nullptr;
    WExam *prerequisite =
        c.prerequisite >= 0 && c.prerequisite < index ? qobject_cast<WExam *>(items[c.prerequisite]) : nullptr;
    // A segment's items wait in the holder until it opens; the others stand in the page.
    QWidget *parent = segment ? holder : content;
    WContent *item = nullptr;
    switch (c.type) {
    case CourseDesc::Media:
        item = new WMedia(c, folder, this, segment, prerequisite, parent);
        break;
    case CourseDesc::Text:
        item = new WText(c, segment, prerequisite, parent);
        break;
    case CourseDesc::Exam:
        item = new WExam(c, segment, prerequisite, parent);
        break;
    }
    if (!shown.isEmpty() && !shown.value(index, true))
        item->hide();
    items[index] = item;
}

QList<WContent *> SCourse::Contents()
{
    QList<WContent *> list;
    list.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        list.append(Item(i));
    return list;
}

int SCourse::Made() const { return int(items.size() - std::count(items.begin(), items.end(), nullptr)); }

void SCourse::Search(const QString &query)
{
    qCInfo(lcApp) << "course search:" << query.size() << "characters";
    LogWhenPainted(content, "course search shown");
    const CourseSearch::Shown matched = CourseSearch::Match(course, query);
    shown = matched.contents;
    // Only what changes is touched; items made later take their state when made, rows not
    // built yet take it along when built.
    for (int i = 0; i < segments.size() && i < matched.segments.size(); ++i)
        if (segments[i]->isHidden() == matched.segments[i])
            segments[i]->setVisible(matched.segments[i]);
    for (int i = 0; i < items.size() && i < matched.contents.size(); ++i)
        if (items[i] && items[i]->isHidden() == matched.contents[i])
            items[i]->setVisible(matched.contents[i]);
}
