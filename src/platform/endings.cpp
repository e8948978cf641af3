#include "endings.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Watched[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier
struct sigaction previous[sizeof(Watched) / sizeof(Watched[0])];

std::function<void()> *lastWords = nullptr;
bool spoken = false;  // the display went: lastWords run at the exit() that follows
QtMessageHandler previousHandler = nullptr;

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

// Runs first among the exit handlers, registered right before Qt's exit(): every static of
// Qt and of ours is still whole, and logging works again.
void speakAndEnd()
{
    const std::function<void()> last = *lastWords;
    last();
    ::_exit(0);
}

// Qt 5's X11 layer reports a broken display connection with this warning, then calls exit(1).
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
    if (type != QtWarningMsg || spoken || !lastWords || !*lastWords ||
        !message.startsWith(QLatin1String("The X11 connection broke")))
        return;
    spoken = true;
    std::atexit(speakAndEnd);
}

} // namespace

Endings::Endings(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Endings::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof(Watched) / sizeof(Watched[0]); ++i)
        sigaction(Watched[i], &action, &previous[i]);
}

Endings::~Endings()
{
    if (!notifier)
        return;
    for (size_t i = 0; i < sizeof(Watched) / sizeof(Watched[0]); ++i)
        sigaction(Watched[i], &previous[i], nullptr);
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void Endings::readSignal()
{
    char byte = 0;
    while (::read(pipeEnds[1], &byte, 1) == 1)
        emit Asked(int(byte));
}

void Endings::AtDisplayLoss(std::function<void()> last)
{
    if (!lastWords) {
        lastWords = new std::function<void()>();
        previousHandler = qInstallMessageHandler(onMessage);
    }
    *lastWords = std::move(last);
}
