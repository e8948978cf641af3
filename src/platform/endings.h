#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The ways a desktop ends the process other than its window's own close: a termination signal
// (SIGTERM at logout or shutdown, SIGINT from a terminal, SIGHUP when the session or terminal
// goes) and the display connection breaking, which Qt's X11 layer reports with a warning and
// then ends with exit() from the event loop. Signals arrive as `Asked` on the interface thread, through a socket pair that
// the handler writes one byte to (the only thing a signal handler may safely do here).
// Interface thread only.
class Endings : public QObject
{
    Q_OBJECT

public:
    // Watches SIGTERM, SIGINT and SIGHUP while it lives; the default handling comes back after.
    explicit Endings(QObject *parent = nullptr);
    ~Endings() override;

    // `last` runs once when the display connection breaks: Qt's X11 layer says so and then
    // calls exit() from the event loop. It runs before that exit(), while everything is whole;
    // the process then ends with status 0, without the static destructors and without
    // unloading plug-ins that other threads may still be running in. An empty function
    // clears it.
    static void AtDisplayLoss(std::function<void()> last);

signals:
    // A termination signal arrived (its number).
    void Asked(int signal);

private:
    void readSignal();

    QSocketNotifier *notifier = nullptr;
};
