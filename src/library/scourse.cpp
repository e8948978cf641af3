#include "scourse.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/log.h"
#include "coursesearch.h"
#include "cueindex.h"
#include "cueindexer.h"
#include "progressstore.h"
#include "rows.h"
#include "wcontent.h"
#include "wcuehit.h"
#include "wexam.h"
#include "widgets/bbutton.h"
#include "wmedia.h"
#include "wsegment.h"
#include "wtext.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SCourse::SCourse(QWidget *parent) : WSPane(QString(), parent)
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
        if (WContent *item = ContinueItem())
            emit ContinueAsked(item);
    });
    indexer = new CueIndexer(this);
    // Words indexed while a query is shown show up under it.
    connect(indexer, &CueIndexer::Indexed, this, [this](const QByteArray &l, const QByteArray &c, int files) {
        if (files > 0 && l == lid && c == cid && !query.isEmpty())
            showSaid();
    });
}

SCourse::~SCourse() { delete holder; }

void SCourse::AddDownload(WMedia *item)
{
    const CourseDesc::MediaFile file = item->item.File(CONFS && CONFS->vlow);
    if (file.name.isEmpty())
        return;
    emit DownloadAsked(lid, cid, item->id, file.variant == Ident::Variant::Low ? 1 : 0, file.size, item->title);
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
    query.clear();
    saidRows.clear();
    saidBox = new QWidget(page);
    saidBox->setObjectName(QStringLiteral("said"));
    saidLayout = new QVBoxLayout(saidBox);
    saidLayout->setContentsMargins(0, 0, 0, 6);
    saidLayout->setSpacing(0);
    saidBox->hide();
    layout->addWidget(saidBox);
    if (holder)
        holder->deleteLater();  // with the old page
    holder = new QWidget;
    // Progress that cannot be read is not shown rather than shown as none.
    progress = ProgressStore::Course(lid, cid).value_or(QHash<QByteArray, ProgressStore::Entry>());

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
    setContinue(ProgressStore::Last(lid, cid).value_or(QByteArray()));
    layout->addStretch();
    CloseSearch();
    qCInfo(lcApp) << "course page built:" << course.segments.size() << "segments," << course.contents.size()
                  << "contents," << Made() << "items";
    LogWhenPainted(page, "course page shown");
    // The caption index after the page is on the screen: reading tracks never delays it.
    const QStringList tracks = CourseSearch::TrackFiles(course);
    if (!tracks.isEmpty()) {
        const QDir images(folder.filePath(QStringLiteral("data")));
        WhenPainted(page, [this, tracks, images, l = lid, c = cid] {
            // After the paint has ended, not within it.
            QTimer::singleShot(0, indexer, [this, tracks, images, l, c] {
                if (l == lid && c == cid)
                    indexer->Index(lid, cid, images, tracks);
            });
        });
    }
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
    case CourseDesc::Media: {
        auto *media = new WMedia(c, folder, segment, prerequisite, parent);
        connect(media, &WMedia::RemoveAsked, this, &SCourse::RemoveAsked);
        connect(media, &WMedia::DownloadAsked, this, &SCourse::AddDownload);
        item = media;
        break;
    }
    case CourseDesc::Text:
        item = new WText(c, segment, prerequisite, parent);
        break;
    case CourseDesc::Exam:
        item = new WExam(c, segment, prerequisite, parent);
        break;
    }
    connect(item, &WContent::OpenAsked, this, &SCourse::ContentOpened);
    if (!shown.isEmpty() && !shown.value(index, true))
        item->hide();
    const auto stored = progress.constFind(c.id);
    if (stored != progress.cend())
        item->SetProgress(stored->percent, stored->done);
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

void SCourse::Search(const QString &text)
{
    qCInfo(lcApp) << "course search:" << text.size() << "characters";
    LogWhenPainted(content, "course search shown");
    const CourseSearch::Shown matched = CourseSearch::Match(course, text);
    shown = matched.contents;
    // Only what changes is touched; items made later take their state when made, rows not
    // built yet take it along when built.
    for (int i = 0; i < segments.size() && i < matched.segments.size(); ++i)
        if (segments[i]->isHidden() == matched.segments[i])
            segments[i]->setVisible(matched.segments[i]);
    for (int i = 0; i < items.size() && i < matched.contents.size(); ++i)
        if (items[i] && items[i]->isHidden() == matched.contents[i])
            items[i]->setVisible(matched.contents[i]);
    query = text;
    showSaid();
}

void SCourse::showSaid()
{
    if (!saidBox)
        return;
    for (WCueHit *row : saidRows)
        row->deleteLater();
    saidRows.clear();
    const QVector<CourseSearch::Said> said =
        query.isEmpty() ? QVector<CourseSearch::Said>()
                        : CourseSearch::SaidIn(course, CueIndex::Search(lid, cid, query, SaidLimit * 4), SaidLimit);
    for (const CourseSearch::Said &s : said) {
        auto *row = new WCueHit(s, course.contents[s.content], saidBox);
        connect(row, &WCueHit::OpenAsked, this, [this](WCueHit *hit) {
            if (WContent *item = Item(hit->said.content)) {
                qCInfo(lcApp).noquote() << "caption place opened" << Ident::ToHex(item->id) << hit->said.second;
                emit CueOpened(item, hit->said.second);
            }
        });
        saidLayout->addWidget(row);
        saidRows.append(row);
    }
    saidBox->setVisible(!saidRows.isEmpty());
    if (!query.isEmpty())
        qCInfo(lcApp) << "caption places shown:" << saidRows.size();
}

int SCourse::indexOf(const QByteArray &id) const
{
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < course.contents.size(); ++i)
        if (course.contents[i].id == id)
            return i;
    return -1;
}

WContent *SCourse::Find(const QByteArray &id) { return Item(indexOf(id)); }

WContent *SCourse::ContinueItem() { return Find(continueId); }

void SCourse::setContinue(const QByteArray &id)
{
    const int index = indexOf(id);
    const bool media = index >= 0 && course.contents[index].type == CourseDesc::Media;
    continueId = media ? id : QByteArray();
    continueButton->setVisible(media);
}

void SCourse::Progressed(const QByteArray &id, int percent, bool done)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    // An item not made yet takes it when it is made.
    ProgressStore::Entry &entry = progress[id];
    entry.percent = percent;
    entry.done = done;
    if (WContent *item = items[index])
        item->SetProgress(percent, done);
    if (course.contents[index].type == CourseDesc::Media)
        setContinue(id);
}
