#include "interfacesize.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace InterfaceSize {

int Valid(int percent)
{
    for (int choice : Choices)
        if (percent == choice)
            return percent;
    return Choices[0];
}

QByteArray ScaleFactor(const QByteArray &desktop, int percent)
{
    percent = Valid(percent);
    if (percent == 100)
        return desktop;
    bool ok = false;
    double base = desktop.trimmed().toDouble(&ok);
    if (!ok || !(base > 0) || base > 100)
        base = 1;
    return QByteArray::number(base * percent / 100.0, 'g', 6);
}

int Stored(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Choices[0];
    // SQLite's own library, not Qt's driver: this runs before the application object exists,
    // and a short-lived one would take Qt's global set-up (the accessibility factories among
    // it) with it when it ends.
    sqlite3 *db = nullptr;
    int percent = Choices[0];
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT val FROM configs WHERE key = 'psize'", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            percent = Valid(text ? QByteArray(text).trimmed().toInt() : 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return percent;
}

} // namespace InterfaceSize
