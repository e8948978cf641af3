// The playback session's operations of the main window.
#include "app/configs.h"
#include "app/globals.h"
#include "app/win.h"
#include "playback/wmain.h"

void Win::Stop(bool keepView, bool)
{
    if (!keepView)
        main->HideAll();
    ShowPlaying(false);
}

bool Win::ItemRunning() const { return false; }

void Win::Jump(int) {}

void Win::Gain(int value) { CONFS->pgain = value; }

void Win::Rate(int value)
{
    CONFS->prate = value;
    main->foot->rate->label->setText(QString::asprintf("%01.1fx", value * 0.1 + 0.5));
}
