#include "scourses.h"

#include "app/win.h"
#include "courseimport.h"
#include "wcourse.h"
#include "wside.h"
#include "widgets/bbutton.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QPushButton *importButton(QWidget *parent)
{
    auto *button = new QPushButton(QObject::tr("Import Course"), parent);
    button->setObjectName(QStringLiteral("submit"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    return button;
}

} // namespace

SCourses::SCourses(Win *win, QWidget *parent) : WSPane(tr("Courses List"), parent), win(win)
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

    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT lid, cid, path, info FROM courses ORDER BY last DESC"))) {
        win->DbError(query.lastError());
        return 0;
    }
    int count = 0;
    while (query.next()) {
        layout->addWidget(new WCourse(win, query.value(0).toByteArray(), query.value(1).toByteArray(),
                                      query.value(2).toString(), query.value(3).toByteArray(), list));
        ++count;
    }
    if (count == 0)
        return 0;
    auto *import = importButton(list);
    connect(import, &QPushButton::clicked, this, [this] { ImportCourse(win, this); });
    layout->addWidget(import);
    layout->addStretch();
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

void SCourses::ImportCourse(Win *win, QWidget *parent)
{
    const QString package = QFileDialog::getExistingDirectory(parent, tr("Choose a Course Package"), QString(),
                                                              QFileDialog::ShowDirsOnly);
    if (package.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CourseImport::Result result = CourseImport::Import(package);
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        (new WDialog(win))->Button(tr("Close"))->Message(result.error.toHtmlEscaped(), true);
        return;
    }
    win->Side()->Home();
}

WWelcome::WWelcome(Win *win, QWidget *parent) : WPane(tr("Welcome to Lumora"), parent)
{
    back->hide();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
    auto *text = new QLabel(QStringLiteral("<div style='line-height: 1.3;'>") + tr("Library Empty.") +
                                QStringLiteral("</div>"),
                            page);
    text->setObjectName(QStringLiteral("desc"));
    text->setWordWrap(true);
    import = importButton(page);
    connect(import, &QPushButton::clicked, this, [this, win] { SCourses::ImportCourse(win, this); });
    layout->addWidget(text);
    layout->addWidget(import);
    layout->addStretch();
    SetContent(page);
}
