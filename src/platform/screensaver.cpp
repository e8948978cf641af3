/*
 * Holds at most one inhibition at a time, identified by the cookie the service returned: Inhibit
 * stores it, Release gives it back, and zero stands for none.
 */
#include "screensaver.h"

#include "core/edition.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

QDBusInterface *service()
{
    static QDBusInterface *iface = [] {
        auto *i = new QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"),
                                     QStringLiteral("/org/freedesktop/ScreenSaver"),
                                     QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        // Inhibit waits for its reply on the calling thread, so this bounds the wait to one
        // second.
        i->setTimeout(1000);
        return i;
    }();
    return iface->isValid() ? iface : nullptr;
}

} // namespace

bool ScreenSaver::Inhibit(const QString &reason)
{
    if (cookie)
        return true;
    if (QDBusInterface *s = service()) {
        const QDBusReply<unsigned> reply = s->call(QStringLiteral("Inhibit"), QString::fromLatin1(Edition::Name), reason);
        if (reply.isValid())
            cookie = reply.value();
    }
    return cookie != 0;
}

void ScreenSaver::Release()
{
    if (!cookie)
        return;
    // No reply is awaited, and the cookie is forgotten even if the service has gone.
    if (QDBusInterface *s = service())
        s->call(QDBus::NoBlock, QStringLiteral("UnInhibit"), cookie);
    cookie = 0;
}
