#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// The `downloads` table: the persistent queue of the download list, one row per course,
// media item and variant (a unique index refuses a second one). The only code that reads
// or writes the table. Interface thread (the default database connection).
namespace DownloadStore {

struct Entry
{
    int id = 0;
    QByteArray lid, cid, mid;  // 12 bytes each: course package, course, media item
    int low = 0;               // 1 the low-complexity file, 0 the full-quality one
    int size = 0;              // bytes of the complete file
    QString name;              // the item's title, as the list shows it
};

// Every entry in queue order (ascending id); nothing when the table cannot be read.
std::optional<QVector<Entry>> List();

// The entry with this id; nothing when there is none or the table cannot be read.
std::optional<Entry> Read(int id);

// Queues a file; its new id, or nothing when the row was refused (the same course, item
// and variant already queued) or the table cannot be written.
std::optional<int> Insert(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low, int size,
                          const QString &name);

// Removes the entry; false when no row had this id or the table cannot be written.
bool Remove(int id);

} // namespace DownloadStore
