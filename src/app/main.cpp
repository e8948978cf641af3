/*
 * Runs the start-up steps in order, then the window's event loop, whose exit status the process
 * returns.
 */
#include "app/startup.h"
#include "app/win.h"
#include "core/database.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    Startup::PrepareProcess();
    Startup::ApplyInterfaceSize();
    Database::CheckAhead();  // while the application object reaches the window system
    QApplication app(argc, argv);
    Startup::PrepareApplication(app);
    if (!Startup::OpenDatabase())
        return 0;
    Startup::LoadSettings();
    QTranslator *translator = Startup::InstallLanguage();

    auto *win = new Win(Win::Construction::ListFirst);
    const int status = QApplication::exec();
    // The window must go while the application object, a local, still exists.
    delete win;
    delete translator;
    return status;
}
