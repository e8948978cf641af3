#pragma once

#include <QString>

// Keeps the display awake while a video plays, through the desktop's screen-saver
// service (org.freedesktop.ScreenSaver on the session bus). Without such a service
// both calls silently do nothing. Interface thread only.
class ScreenSaver
{
public:
    // Returns whether an inhibition is now held.
    bool Inhibit(const QString &reason);
    void Release();
    bool held() const { return cookie != 0; }

private:
    unsigned cookie = 0;
};
