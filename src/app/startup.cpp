#include "startup.h"

#include "core/configs.h"
#include "core/database.h"
#include "core/edition.h"
#include "core/globals.h"
#include "core/interfacesize.h"
#include "core/language.h"
#include "core/log.h"
#include "core/theme.h"
#include "platform/heap.h"
#include "platform/network.h"
#include "widgets/layoutprobe.h"
#include "widgets/wdialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTranslator>
#include <QVBoxLayout>


namespace Startup {

namespace {

const char *const ScaleVariable = "QT_SCALE_FACTOR";

// What ApplyInterfaceSize found and did, for PrepareApplication to log and undo.
struct
{
    int percent = 100;
    bool changed = false;      // QT_SCALE_FACTOR was set for this process
    bool desktopSet = false;   // the desktop had set it
    QByteArray desktop;        // its value then
} size;

} // namespace

void PrepareProcess()
{
    Heap::Configure();
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void ApplyInterfaceSize()
{
    // The application's name places the data folder; PrepareApplication sets it again.
    QCoreApplication::setApplicationName(QString::fromLatin1(Edition::Name));
    size.percent = InterfaceSize::Stored(Database::Path());
    if (size.percent == 100)
        return;
    size.desktopSet = qEnvironmentVariableIsSet(ScaleVariable);
    size.desktop = qgetenv(ScaleVariable);
    qputenv(ScaleVariable, InterfaceSize::ScaleFactor(size.desktop, size.percent));
    size.changed = true;
}

void PrepareApplication(QApplication &app)
{
    Log::Install();
    if (size.changed) {
        qCInfo(lcApp) << "interface size" << size.percent << "scale factor" << qgetenv(ScaleVariable).constData();
        if (size.desktopSet)
            qputenv(ScaleVariable, size.desktop);
        else
            qunsetenv(ScaleVariable);
    }
    Theme::AddFonts();
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setApplicationName(QString::fromLatin1(Edition::Name));
    QApplication::setApplicationVersion(QString::fromLatin1(Edition::Version));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/icon")));
    QApplication::setPalette(Theme::Palette(QApplication::palette()));
    app.setStyleSheet(Theme::StyleSheet());
    Network::Configure();
    LayoutProbe::InstallIfAsked();
}

bool OpenDatabase()
{
    if (Database::Prepare())
        return true;
    qCWarning(lcDb) << "cannot open" << Database::Path();
    // No translator is installed yet, so the keys appear as they are.
    QPointer<WDialog> dialog = new WDialog(nullptr);
    dialog->Message(QStringLiteral("DbErr."), false)->Button(QStringLiteral("Close APP"));
    dialog->exec();
    delete dialog;
    return false;
}

void LoadSettings()
{
    CONFS = new Configs;
    CONFS->Load();
    // With the painter surface no window needs OpenGL: top-level windows are made for raster
    // painting only, and no OpenGL driver is loaded (Mesa's llvmpipe alone is some 45 MB).
    // Win::BuildSurface makes the window again with OpenGL when the GPU surface is chosen.
    if (!CONFS->vgpu)
        QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

QString ChooseLanguage(const QStringList &entries)
{
    QPointer<WDialog> dialog = new WDialog(nullptr);
    dialog->SetHead(QString::fromLatin1(Edition::Name) + QStringLiteral(" Language"));

    auto *list = new QListWidget(dialog);
    list->addItems(entries);
    QString chosen;
    QObject::connect(list, &QListWidget::currentTextChanged, [&chosen](const QString &text) { chosen = text; });
    list->ensurePolished();
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    dialog->SetBody(list);

    const QString system = QLocale::languageToString(QLocale::system().language());
    list->setCurrentRow(Language::PreselectRow(entries, QString::fromLatin1(Edition::PreferredLanguage), system));

    WDialog *raw = dialog;
    dialog->Button(QStringLiteral("Select"), [raw] { raw->accept(); });
    // Keys: the arrows choose in the list, which has the focus first; Tab moves to Select,
    // Return takes the current entry, Escape closes keeping it.
    list->setFocus();
    dialog->adjustSize();
    dialog->exec();

    delete dialog;
    return chosen;
}

QTranslator *InstallLanguage()
{
    if (CONFS->plang.isEmpty()) {
        const QStringList entries = Edition::offeredLanguages();
        CONFS->Lang(entries.size() == 1 ? entries.first() : ChooseLanguage(entries));
    }
    domain = Edition::domainFor(CONFS->plang);
    API = Edition::apiAddress();

    auto *translator = new QTranslator;
    if (translator->load(Language::TranslationFile(CONFS->plang)))
        QCoreApplication::installTranslator(translator);
    CONFS->ltr = Language::IsLeftToRight(QCoreApplication::translate("QObject", "direction"));
    QApplication::setLayoutDirection(CONFS->ltr ? Qt::LeftToRight : Qt::RightToLeft);
    qCInfo(lcApp) << "language" << CONFS->plang << (CONFS->ltr ? "ltr" : "rtl");
    return translator;
}

} // namespace Startup
