#include "QuitRequestSignals.h"

#if JUCE_LINUX || JUCE_BSD
 #include <csignal>
 #include <iterator>
 #include <fcntl.h>
 #include <unistd.h>
#endif

using namespace juce;

namespace sorvenax
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // Written by the signal handler (a write is async-signal-safe), read on
    // the message thread through the event loop.
    int quitPipe[2] = { -1, -1 };

    // SIGHUP: the terminal the application was started from has gone.
    constexpr int quitSignals[] = { SIGTERM, SIGINT, SIGHUP };
    struct sigaction previousActions[std::size (quitSignals)] {};

    void handleQuitSignal (int)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (quitPipe[1], &byte, 1);
    }
}

QuitRequestSignals::QuitRequestSignals (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
    if (::pipe (quitPipe) != 0)
        return;

    for (auto fd : quitPipe)
    {
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }

    LinuxEventLoop::registerFdCallback (quitPipe[0], [this] (int fd)
    {
        char buffer[16];
        while (::read (fd, buffer, sizeof (buffer)) > 0) {}

        if (onQuitRequested != nullptr)
            onQuitRequested();
    });

    struct sigaction action {};
    action.sa_handler = handleQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (quitSignals); ++i)
    {
        ::sigaction (quitSignals[i], nullptr, &previousActions[i]);

        // Started with nohup: the user asked to outlive the terminal.
        if (quitSignals[i] == SIGHUP && previousActions[i].sa_handler == SIG_IGN)
            continue;

        ::sigaction (quitSignals[i], &action, nullptr);
    }
}

QuitRequestSignals::~QuitRequestSignals()
{
    if (quitPipe[0] < 0)
        return;

    // The quit has run and the settings are written: a later quit signal
    // (a second Ctrl+C, a session manager's repeat) is ignored while the
    // framework tears down, rather than ending the process by that signal.
    for (size_t i = 0; i < std::size (quitSignals); ++i)
        if (previousActions[i].sa_handler != SIG_IGN)
            ::signal (quitSignals[i], SIG_IGN);

    LinuxEventLoop::unregisterFdCallback (quitPipe[0]);
    ::close (quitPipe[0]);
    ::close (quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}
#else
QuitRequestSignals::QuitRequestSignals (std::function<void()> callback) : onQuitRequested (std::move (callback)) {}
QuitRequestSignals::~QuitRequestSignals() = default;
#endif

} // namespace sorvenax
