#include "scourses.h"

#include "courseimport.h"
#include "coursestore.h"
#include "rows.h"
#include "app/log.h"
#include "wcourse.h"
#include "wside.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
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
}

int SCourses::Build()
{
    hide();
    CloseSearch();
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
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
    for (const CourseStore::Row &row : rows) {
        auto *course = new WCourse(row.lid, row.cid, row.path, row.info, list);
        connect(course, &WCourse::OpenAsked, this, &SCourses::OpenAsked);
        connect(course, &WCourse::Deleted, this, &SCourses::CourseDeleted);
        connect(course, &WCourse::FilesDeleting, this, &SCourses::FilesDeleting);
        connect(course, &WCourse::Deleted, this, &SCourses::Changed);
        layout->addWidget(course);
    }
    if (rows.isEmpty())
        return 0;
    const int count = rows.size();
    auto *import = ImportButton(list);
    connect(import, &QPushButton::clicked, this, [this] {
        if (ImportCourse(this))
            emit Changed();
    });
    layout->addWidget(import);
    layout->addStretch();
    qCInfo(lcApp) << "course list built:" << count << "courses";
    LogWhenPainted(list, "course list shown");
    show();
    QCoreApplication::processEvents();
    setEnabled(true);
    return count;
}

void SCourses::Search(const QString &query)
{
    for (QObject *child : content->children())
        if (auto *course = qobject_cast<WCourse *>(child))
            course->Search(query);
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
