#include "scourses.h"

#include "core/log.h"
#include "coursedesc.h"
#include "courseimport.h"
#include "coursesearch.h"
#include "coursestore.h"
#include "rows.h"
#include "wcourse.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"
#include "wside.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QScrollArea>
#include <QSqlError>
#include <QVBoxLayout>

QPushButton *ImportButton(QWidget *parent)
{
    auto *button = new QPushButton(QObject::tr("Import Course"), parent);
    button->setObjectName(QStringLiteral("submit"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    return button;
}

SCourses::SCourses(QWidget *parent) : WSPane(tr("Courses List"), parent)
{
    back->hide();
    download = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30, 0, 0, titleRow);
    setting = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30, 0, 0, titleRow);
    titleLayout->addWidget(download);
    titleLayout->addWidget(setting);
    // The view moved or the list changed its height: make what is about to come into view.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SCourses::fillView);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &SCourses::fillView);
}

QWidget *SCourses::Importer() const { return importButton; }

int SCourses::Build()
{
    hide();
    CloseSearch();
    query.clear();
    entries.clear();
    made = 0;
    list = new QWidget;
    listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(15, 15, 15, 15);
    listLayout->setSpacing(15);
    importButton = nullptr;
    SetContent(list);

    QSqlError error;
    const QVector<CourseStore::Row> rows = CourseStore::List(&error);
    if (error.type() != QSqlError::NoError) {
        // Not an empty library: the list could not be read, which the database-error
        // dialog says; the page stays up without entries.
        show();
        emit DatabaseFailed(error);
        return -1;
    }
    if (rows.isEmpty())
        return 0;
    entries.reserve(rows.size());
    // The texts the search compares are read at the first search: until then the list needs
    // only the entries it makes, and each reads its own row.
    for (const CourseStore::Row &row : rows)
        entries.append({row, QString(), QString(), false, true});
    importButton = ImportButton(list);
    connect(importButton, &QPushButton::clicked, this, [this] {
        if (ImportCourse(this))
            emit Changed();
    });
    listLayout->addWidget(importButton);
    listLayout->addStretch();
    shownMade = 0;
    painted = false;
    // The list is never taller than the window: what fits it is made now, the rest of the
    // batch once the list has been painted.
    makeShown(qMin(Batch, window()->height() / LeastEntryHeight + 1));
    const int count = entries.size();
    qCInfo(lcApp) << "course list built:" << count << "courses";
    WhenPainted(list, [this] {
        qCInfo(lcApp) << "course list shown";
        painted = true;
        makeShown(Batch);
        fillView();
        emit Shown();
    });
    show();
    QCoreApplication::processEvents();
    setEnabled(true);
    return count;
}

void SCourses::makeShown(int wanted)
{
    if (!list)
        return;
    for (; made < entries.size() && shownMade < wanted; ++made) {
        const Entry &e = entries[made];
        auto *course = new WCourse(e.row.lid, e.row.cid, e.row.path, e.row.info, list);
        connect(course, &WCourse::OpenAsked, this, &SCourses::OpenAsked);
        connect(course, &WCourse::Deleted, this, &SCourses::CourseDeleted);
        connect(course, &WCourse::FilesDeleting, this, &SCourses::FilesDeleting);
        connect(course, &WCourse::DatabaseFailed, this, &SCourses::DatabaseFailed);
        connect(course, &WCourse::Deleted, this, &SCourses::Changed);
        if (e.shown)
            ++shownMade;
        // Before the import button and the stretch; shown or hidden now, not at the layout's
        // later turn, so that the search's state holds at once.
        listLayout->insertWidget(made, course);
        course->setVisible(e.shown);
    }
    // The import button comes last, once every entry is there.
    if (importButton)
        importButton->setVisible(made == entries.size());
}

void SCourses::fillView()
{
    if (!list || !painted || made >= entries.size())
        return;
    const QScrollBar *bar = scroll->verticalScrollBar();
    const int view = scroll->viewport()->height();
    if (bar->maximum() - bar->value() < view + view / 2)
        makeShown(shownMade + Batch);
}

void SCourses::Search(const QString &text)
{
    query = text;
    shownMade = 0;
    for (int i = 0; i < entries.size(); ++i) {
        Entry &e = entries[i];
        if (!e.read) {
            const QJsonObject info = CourseDesc::ObjectOf(e.row.info);
            e.name = CourseDesc::Str(info, QStringLiteral("name")).toLower();
            e.description = CourseDesc::Str(info, QStringLiteral("desc")).toLower();
            e.read = true;
        }
        e.shown = CourseSearch::Matches(query, e.name, e.description);
        if (i >= made)
            continue;
        if (e.shown)
            ++shownMade;
        QWidget *course = listLayout->itemAt(i)->widget();
        if (course->isHidden() == e.shown)
            course->setVisible(e.shown);
    }
    makeShown(Batch);
}

bool SCourses::ImportCourse(QWidget *parent)
{
    const QString package = QFileDialog::getExistingDirectory(parent, tr("Choose a Course Package"), QString(),
                                                              QFileDialog::ShowDirsOnly);
    if (package.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CourseImport::Result result = CourseImport::Import(package);
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        (new WDialog(parent->window()))->Button(tr("Close"))->Message(result.error.toHtmlEscaped(), true);
        return false;
    }
    return true;
}
