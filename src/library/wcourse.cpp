/*
 * Builds a course's row in the library list from its JSON info text and runs the row's menu. The
 * constructor sets the texts and the progress tally; after that, clicks, long touches and keys
 * arrive in event, which emits OpenAsked or calls Menu. The two delete entries ask for
 * confirmation before they act. The member folder is shared by the storage entries and
 * DeleteFiles, so choosing a new location also changes where files are later deleted.
 */
#include "wcourse.h"

#include "core/configs.h"
#include "core/globals.h"
#include "core/ident.h"
#include "core/log.h"
#include "coursedesc.h"
#include "coursefiles.h"
#include "coursestore.h"
#include "progressstore.h"
#include "rows.h"
#include "userrecord.h"
#include "widgets/rowaccess.h"
#include "widgets/wdialog.h"
#include "wprogress.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Initialised at program start, so that Register has run before rows are shown; nothing reads the
// value, hence maybe_unused.
[[maybe_unused]] const bool accessibleRows = RowAccess::Register("WCourse");

} // namespace

WCourse::WCourse(const QByteArray &lid, const QByteArray &cid, const QString &path, const QByteArray &infoText,
                 QWidget *parent)
    : QWidget(parent), folder(path), lid(lid), cid(cid)
{
    setObjectName(QStringLiteral("course"));
    const QJsonObject info = CourseDesc::ObjectOf(infoText);
    const QString fullName = CourseDesc::Str(info, QStringLiteral("name"));
    const QString desc = CourseDesc::Str(info, QStringLiteral("desc"));
    // Both members are kept lower-cased, so a text compared with them must be lower-cased too; the
    // label below shows fullName in its own case.
    name = fullName.toLower();
    description = desc.toLower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    label = new QLabel(DirectionMark() + ElideName(fullName),
                       this);
    label->setObjectName(QStringLiteral("name"));
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(name);
    layout->addWidget(label);
    auto *descLabel = new QLabel(QStringLiteral("<div style='line-height: 1.1;'>") + DirectionMark() + desc +
                                     QStringLiteral("</div>"),
                                 this);
    descLabel->setObjectName(QStringLiteral("desc"));
    // Without text interaction the label ignores mouse presses, so a click on the description
    // passes on to the row.
    descLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    descLabel->setOpenExternalLinks(true);
    descLabel->setWordWrap(true);
    descLabel->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(descLabel);

    // A tally that cannot be read is not shown rather than shown as nothing done.
    const Progress::Tally tally = ProgressStore::CourseTally(lid, cid).value_or(Progress::Tally());
    // The numbers are those at the time the row is made; this class does not refresh them later.
    tallyLabel = new QLabel(tr("%1 of %2 done").arg(tally.done).arg(tally.total), this);
    tallyLabel->setObjectName(QStringLiteral("tally"));
    layout->addWidget(tallyLabel);
    tallyBar = new WProgress(this);
    tallyBar->SetPercent(tally.percent);
    layout->addWidget(tallyBar);
    // A course without contents (or whose description cannot be read) has nothing to count.
    tallyLabel->setVisible(tally.total > 0);
    tallyBar->setVisible(tally.total > 0);
    if (tally.total > 0)
        setAccessibleDescription(tallyLabel->text());
    qCInfo(lcApp).noquote() << "course tally shown" << Ident::ToHex(cid) << tally.done << "of" << tally.total;
    // Qt delivers tap-and-hold gestures only to widgets that grab them; without this a long touch
    // would not reach event as a gesture.
    grabGesture(Qt::TapAndHoldGesture);
    MarkRow(this, fullName);
}

bool WCourse::event(QEvent *e)
{
    const auto open = [this] { emit OpenAsked(lid, cid); };
    const auto menu = [this](const QPoint &at) { Menu(at); };
    // RowKey is tried only when RowEvent did not take the event. A disabled row skips both, so it
    // neither opens nor shows its menu from here.
    if (isEnabled() && (RowEvent(e, open, menu) || RowKey(this, e, open, menu)))
        return true;
    return QWidget::event(e);
}

void WCourse::Menu(const QPoint &at)
{
    // The menu lives on the stack and exec blocks, so the handler of a chosen entry starts before
    // Menu returns. The actions are children of the menu and go with it.
    QMenu menu(this);
    connect(new WAction(tr("Support Page"), &menu), &QAction::triggered, this, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + domain + QLatin1Char('/') + Ident::ToHex(lid) +
                                       QLatin1Char('/') + Ident::ToHex(cid)));
    });
    connect(new WAction(tr("Show Storage Location"), &menu), &QAction::triggered, this, [this] {
        // openUrl returns false when the desktop could not open the folder; the path is then shown
        // in a dialog, to be copied.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            return;
        // The Copy button holds its own copy, so it gives the path shown even if folder changes
        // meanwhile.
        const QString path = folder;
        auto *dialog = new WDialog(this);
        dialog->Button(tr("Copy"), [path] { QApplication::clipboard()->setText(path); });
        dialog->Message(path.toHtmlEscaped(), true);
    });
    connect(new WAction(tr("Change Storage Location"), &menu), &QAction::triggered, this, [this] {
        // Our own dialog rather than the desktop's, the same on every desktop.
        const QString chosen = QFileDialog::getExistingDirectory(
            this, tr("Choose New Location"), folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A cancelled dialog returns an empty string, and the course keeps its folder.
        if (chosen.isEmpty())
            return;
        // The course is pointed at the chosen folder (where the user moved its files, say);
        // nothing is moved.
        folder = chosen;
        CourseStore::SetFolder(lid, cid, folder);
    });
    connect(new WAction(tr("Delete Files"), &menu), &QAction::triggered, this, [this] {
        auto *dialog = new WDialog(this);
        dialog->Button(tr("Cancel"))->Button(tr("Delete Files"), [this] { DeleteFiles(); });
        dialog->Message(tr("Delete %1 Files?").arg(name.toHtmlEscaped()), true);
    });
    connect(new WAction(tr("Delete Course"), &menu), &QAction::triggered, this, [this] {
        auto *dialog = new WDialog(this);
        dialog->Button(tr("Cancel"))->Button(tr("Delete Course"), [this] {
            QSqlError error;
            // Deleted goes out only after the store reports success; a failure emits
            // DatabaseFailed instead. DeleteFiles is not called on this path.
            if (!CourseStore::Delete(lid, cid, &error)) {
                qCWarning(lcApp).noquote() << "course not deleted:" << error.text();
                emit DatabaseFailed(error);
                return;
            }
            emit Deleted(lid, cid);
        });
        dialog->Message(tr("Delete %1 Course?").arg(name.toHtmlEscaped()), true);
    });
    menu.exec(at);
}

// Runs in two halves. First it checks the folder and reads this course and its neighbours, and a
// failure there returns with no file touched. Then it announces the deletion and removes. The
// order matters: Remove needs the neighbours' records to spare what they use.
void WCourse::DeleteFiles()
{
    // Has to come before the folder is used: a QDir made from an empty path stands for the current
    // directory.
    if (!CourseFiles::UsableFolder(folder)) {
        qCWarning(lcApp).noquote() << "files not deleted: no usable course folder:" << folder;
        return;
    }
    if (!QDir(folder).exists())
        return;
    CourseStore::Row row;
    QSqlError error;
    if (!CourseStore::Read(lid, cid, &row, &error))
        return;
    // A failure shows only in error, not in the returned list. Going on with a list cut short
    // could miss a neighbour.
    const QVector<CourseStore::Row> all = CourseStore::List(&error);
    if (error.type() != QSqlError::NoError)
        return;
    QVector<CourseFiles::Course> neighbours;
    for (const CourseStore::Row &other : all) {
        // With courses A and B in one folder and C in another, deleting A's files skips A itself
        // and C, and collects B.
        if ((other.lid == lid && other.cid == cid) || !CourseFiles::SameFolder(other.path, folder))
            continue;
        CourseStore::Row full;
        // One neighbour that cannot be read stops the whole deletion, since its files could not be
        // told from this course's.
        if (!CourseStore::Read(other.lid, other.cid, &full, &error))
            return;
        neighbours.append(
            {full.lid, full.cid, CourseDesc::ObjectOf(full.info), CourseDesc::ArrayOf(full.data)});
    }
    // The night downloads of the course let go of its files and wait until it is opened again.
    emit FilesDeleting(lid, cid);
    // Receivers of the signal must be connected directly: a queued handler would run only after
    // Remove had finished.
    const CourseFiles::Course course{lid, cid, CourseDesc::ObjectOf(row.info), CourseDesc::ArrayOf(row.data)};
    const QStringList left = CourseFiles::Remove(QDir(folder), course, neighbours);
    if (!left.isEmpty())
        qCWarning(lcApp) << "files not deleted:" << left;
}
