#include "QuitRequestSignals.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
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
    // the message thread through the event loop. Made once and never closed:
    // a handler running on another thread at the close would write its byte
    // into whatever file was opened next under that number.
    int quitPipe[2] = { -1, -1 };

    // SIGHUP: the terminal the application was started from has gone.
    constexpr int quitSignals[] = { SIGTERM, SIGINT, SIGHUP };
    struct sigaction previousActions[std::size (quitSignals)] {};

    // What the process was started with, read before main: the framework's
    // message manager puts a handler of its own on SIGINT when it starts.
    struct InheritedDispositions
    {
        InheritedDispositions()
        {
            for (size_t i = 0; i < std::size (quitSignals); ++i)
            {
                struct sigaction action {};
                ignored[i] = ::sigaction (quitSignals[i], nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
            }
        }

        bool ignored[std::size (quitSignals)] {};
    };

    const InheritedDispositions inheritedDispositions;

    void handleQuitSignal (int)
    {
        // The interrupted code may be about to read errno.
        const auto savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (quitPipe[1], &byte, 1);
        errno = savedErrno;
    }
}

QuitRequestSignals::QuitRequestSignals (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
    if (quitPipe[0] < 0)
    {
        if (::pipe2 (quitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        {
            quitPipe[0] = quitPipe[1] = -1;
            return;
        }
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

        // Inherited as ignored (nohup for SIGHUP, a shell's background job
        // for SIGINT, a launcher's choice): whoever started it asked for that.
        if (inheritedDispositions.ignored[i])
        {
            ::signal (quitSignals[i], SIG_IGN);
            previousActions[i].sa_handler = SIG_IGN;
            continue;
        }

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
}
#else
QuitRequestSignals::QuitRequestSignals (std::function<void()> callback) : onQuitRequested (std::move (callback)) {}
QuitRequestSignals::~QuitRequestSignals() = default;
#endif

} // namespace sorvenax
