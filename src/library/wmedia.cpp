/*
 * Adds a menu and long touch to a content row for lectures. The menu is put together from what is
 * on disk at that moment, and its entries only emit signals: the receiver does the downloading or
 * deleting.
 */
#include "wmedia.h"

#include "core/configs.h"
#include "core/globals.h"
#include "rows.h"
#include "widgets/wdialog.h"

#include <QFileInfo>
#include <QMenu>

WMedia::WMedia(const CourseDesc::Content &content, const QDir &folder, WSegment *segment, WExam *prerequisite,
               QWidget *parent)
    : WContent(content, segment, prerequisite, parent), audio(content.audio), sizes(content.sizes),
      masks(content.masks), title(content.name), image(content.img), folder(folder),
      chapters(content.chapters)
{
    grabGesture(Qt::TapAndHoldGesture);
}

bool WMedia::event(QEvent *e)
{
    const auto open = [this] { emit OpenAsked(this); };
    const auto menu = [this](const QPoint &at) { Menu(at); };
    if (isEnabled() && (RowEvent(e, open, menu) || RowKey(this, e, open, menu)))
        return true;
    return WContent::event(e);
}

void WMedia::Menu(const QPoint &at)
{
    // Asked anew each time the menu opens, so a changed vlow setting counts at once; without CONFS
    // it is taken as off.
    const CourseDesc::MediaFile file = item.File(CONFS && CONFS->vlow);
    if (file.name.isEmpty())
        return;
    const QFileInfo info(folder.filePath(file.name));
    // With a file.size of 1000, a missing file offers only the download, 400 bytes on disk offer
    // both entries, and 1000 bytes only Delete File.
    const qint64 current = info.exists() ? info.size() : 0;

    QMenu menu(this);
    if (current < file.size) {
        connect(new WAction(tr("Add to Download List"), &menu), &QAction::triggered, this,
                [this] { emit DownloadAsked(this); });
    }
    if (info.exists()) {
        connect(new WAction(tr("Delete File"), &menu), &QAction::triggered, this, [this] {
            auto *dialog = new WDialog(this);
            dialog->Button(tr("Cancel"))->Button(tr("Delete File"), [this] { emit RemoveAsked(this); });
            dialog->Message(tr("Delete %1 File?").arg(title.toHtmlEscaped()), true);
        });
    }
    // Stays empty when the file is missing and its recorded size is 0.
    if (!menu.isEmpty())
        menu.exec(at);
}
