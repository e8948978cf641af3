// The playback session's operations of the main window.
#include "app/configs.h"
#include "app/globals.h"
#include "app/win.h"
#include "library/wcontent.h"

#include <QFile>
#include "playback/wmain.h"

void Win::Start(WContent *item)
{
    if (!item || item == current || ExamActive())
        return;
    Stop(false, false);
    current = item;
    current->Mark(true);
}

void Win::Stop(bool keepView, bool)
{
    if (current)
        current->Mark(false);
    current = nullptr;
    if (!keepView)
        main->HideAll();
    ShowPlaying(false);
}

void Win::Remove(WMedia *item)
{
    if (item == current)
        Stop(false, false);
    for (Ident::Variant variant : {Ident::Variant::Full, Ident::Variant::Low}) {
        const QString name = item->item.FileName(variant);
        if (!name.isEmpty())
            QFile::remove(item->folder.filePath(name));
    }
}

bool Win::ItemRunning() const { return false; }

void Win::Jump(int) {}

void Win::Gain(int value) { CONFS->pgain = value; }

void Win::Rate(int value)
{
    CONFS->prate = value;
    main->foot->rate->label->setText(QString::asprintf("%01.1fx", value * 0.1 + 0.5));
}
