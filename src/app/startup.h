#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;

// The steps of start-up, in the order main() runs them. Interface thread only.
namespace Startup {

// Before the application object exists: time-critical priority, high-DPI settings.
void PrepareProcess();

// Fonts, high-DPI pixmaps, name and version, window icon, palette and style sheet.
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
