#include "platform/SessionEnd.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGHUP};

// The pipe from the handler to the GUI thread: read end, write end. The
// only state a signal handler may touch.
int signalPipe[2] = {-1, -1};
// An object reads the pipe: one at a time.
bool signalsHeard = false;

extern "C" void forwardSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe holds enough requests already.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

void SessionEnd::catchSignals()
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : endingSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    catchSignals();
    if (signalsHeard || signalPipe[0] < 0)
        return;
    signalsHeard = true;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::readSignals);
}

SessionEnd::~SessionEnd()
{
    if (!notifier_)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : endingSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    signalsHeard = false;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SessionEnd::readSignals()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(signalPipe[0], numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit requested(numbers[i]);
}
