#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The ways a desktop ends the process other than its window's own close: a termination signal
// (SIGTERM at logout or shutdown, SIGINT from a terminal, SIGHUP when the session or terminal
// goes) and the display connection breaking, on which Qt's X11 layer calls exit() from the
// event loop. Signals arrive as `Asked` on the interface thread, through a socket pair that
// the handler writes one byte to (the only thing a signal handler may safely do here).
// Interface thread only.
class Endings : public QObject
{
    Q_OBJECT

public:
    // Watches SIGTERM, SIGINT and SIGHUP while it lives; the default handling comes back after.
    explicit Endings(QObject *parent = nullptr);
    ~Endings() override;

    // `last` runs once when the process calls exit() while it is set, on the thread that
    // called exit(); afterwards the process ends at once with status 0, without the static
    // destructors and without unloading plug-ins that other threads may still be running in.
    // Meant for the display connection breaking: `last` must not process events. An empty
    // function clears it (before a normal return from main()).
    static void AtForcedExit(std::function<void()> last);

signals:
    // A termination signal arrived (its number).
    void Asked(int signal);

private:
    void readSignal();

    QSocketNotifier *notifier = nullptr;
};
