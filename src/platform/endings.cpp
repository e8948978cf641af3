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

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

void atExit()
{
    if (!lastWords || !*lastWords)
        return;
    const std::function<void()> last = *lastWords;
    *lastWords = nullptr;
    last();
    ::_exit(0);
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

void Endings::AtForcedExit(std::function<void()> last)
{
    if (!lastWords) {
        lastWords = new std::function<void()>();
        std::atexit(atExit);
    }
    *lastWords = std::move(last);
}
