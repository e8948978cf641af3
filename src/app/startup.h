#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;

// The steps of start-up, in the order main() runs them. Interface thread only.
namespace Startup {

// Before the application object exists: time-critical priority, high-DPI settings.
void PrepareProcess();

// Before the application object exists: reads the stored interface size from the database
// (read-only, through SQLite's own library: Qt's SQL driver is a plug-in that needs the
// application object) and multiplies it into QT_SCALE_FACTOR, so that every widget, font, icon and dialog scales alike, on top of
// the desktop's own factors (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS). Nothing changes at 100 %.
void ApplyInterfaceSize();

// Fonts, high-DPI pixmaps, name and version, window icon, palette and style sheet.
// QT_SCALE_FACTOR goes back to the desktop's value here (the application has read it), so that
// a copy started by this one (a restart) applies the size once, not twice.
void PrepareApplication(QApplication &app);

// Opens, creates and migrates the database; on failure shows "DbErr." and returns false.
bool OpenDatabase();

// Creates and loads the settings store and publishes it as CONFS.
void LoadSettings();

// The first-run language dialog: returns the current entry however it was closed.
QString ChooseLanguage(const QStringList &entries);

// Chooses the language when none is stored, sets domain and API, installs the
// translation and the direction. Returns the installed translator (owned by the caller).
QTranslator *InstallLanguage();

} // namespace Startup
