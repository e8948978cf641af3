#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The application database "tp5.db" in the application-data folder, reached through
// the default SQL connection. Interface thread only.
namespace Database {

// The application-data folder (XDG_DATA_HOME/Lumora), created with its parents when missing.
QString Folder();
QString Path();

// Opens the default connection on tp5.db; false when the file cannot be opened.
bool Open();

// Reads the "ver" row: its number (0 for text that is not a number); nothing when there is no row.
std::optional<int> SchemaVersion();

// Runs the table-creating statements and inserts ver = '1'; failing statements are skipped.
void Create();

// Carries the courses of a legacy "tp.db" beside tp5.db into it and renames the legacy
// file "tp4@yyyy-MM-dd-hh-mm.db" (local time `now`). Returns the number of rows read.
// A legacy file that cannot be opened or read is left as it is, to be tried next start.
int Migrate(const QDateTime &now = QDateTime::currentDateTime());

// Starts tp5.db's integrity check (PRAGMA quick_check) on a thread of its own, with a
// read-only connection of SQLite's own library, so that it runs while the application object
// reaches the window system; Prepare takes a passed check from it and checks itself otherwise.
// Called once, before Prepare; the one part of this namespace that uses another thread.
void CheckAhead();

// Opens, creates and migrates as the "ver" row asks. False when tp5.db cannot be opened, is
// no database or a damaged one, has a table of ours without one of its columns, or cannot be
// written; such a file is left untouched.
bool Prepare();

// Closes the default connection and deletes tp5.db (renamed legacy files stay).
void Remove();

} // namespace Database
