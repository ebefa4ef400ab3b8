/*
 * Runs a helper process that lists the JACK ports, reads its output through a pipe and turns the
 * lines into two lists of names. A scan goes through three steps: start the helper, read until its
 * closing line or the deadline, then reap it, by force if it lingers. The framework reaches this
 * through a plain function pointer, so the helper's path is kept in a static that the installed
 * function reads.
 */
#include "JackPortScan.h"

#if JUCE_LINUX || JUCE_BSD
#include "JackPortLister.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace juce;

// Defined in the framework's JACK device (its project patch).
namespace sorvenax
{
    using JackPortScanner = bool (*) (StringArray& outputPorts, StringArray& inputPorts);
    void setJackPortScanner (JackPortScanner) noexcept;
}

namespace sorvenax
{

namespace
{
    struct Helper
    {
        pid_t pid = -1;
        int output = -1;
    };

    Helper startHelper (const String& executable)
    {
        int pipeEnds[2];

        // Close-on-exec, so that a process started meanwhile on another thread does not inherit
        // the write end and hold the pipe open after the helper has ended.
        if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
            return {};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The copy made by dup2 does not carry close-on-exec, so standard output survives the
        // exec. It has to be made before the descriptors above standard error are closed.
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
        // Nothing of this process's but its standard error (its display, its
        // locks) goes with it.
        posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

        const auto path = executable.toStdString();
        std::string argument (JackPortLister::argument);
        char* argv[] = { const_cast<char*> (path.c_str()), argument.data(), nullptr };

        // Nor its blocked or ignored signals.
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t signals;
        sigemptyset (&signals);
        posix_spawnattr_setsigmask (&attributes, &signals);
        sigfillset (&signals);
        posix_spawnattr_setsigdefault (&attributes, &signals);
        // Without these flags posix_spawn disregards both signal sets.
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        Helper helper;
        const auto spawned = posix_spawn (&helper.pid, path.c_str(), &actions, &attributes, argv, environ);
        // The write end is closed here as well, whether or not the spawn worked: while this
        // process held it, read() would never report the end of a helper that died.
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        ::close (pipeEnds[1]);

        if (spawned != 0)
        {
            ::close (pipeEnds[0]);
            return {};
        }

        helper.output = pipeEnds[0];
        return helper;
    }

    // Everything the helper wrote until its "end" line, or nothing when it
    // ended without one or the time ran out.
    std::optional<String> readUntilEnd (int fd, uint32 deadline)
    {
        MemoryOutputStream text;

        for (;;)
        {
            const auto now = Time::getMillisecondCounter();

            // This also keeps the unsigned subtraction below from wrapping: with a deadline of
            // 10000 and now at 9400, poll waits at most 600 ms.
            if (now >= deadline)
                return std::nullopt;

            pollfd readable { fd, POLLIN, 0 };
            const auto ready = poll (&readable, 1, (int) (deadline - now));

            if (ready < 0 && errno == EINTR)
                continue;

            if (ready <= 0)
                return std::nullopt;

            char buffer[4096];
            const auto numRead = ::read (fd, buffer, sizeof (buffer));

            if (numRead < 0 && errno == EINTR)
                continue;

            // Zero is the end of the pipe: the helper exited before its closing line, as it does
            // when no server answers.
            if (numRead <= 0)
                return std::nullopt;

            text.write (buffer, (size_t) numRead);

            const auto soFar = text.toString();

            // A read may stop in the middle of a line, so all the text so far is checked. The
            // leading line break tells the closing line from a port such as "output synth:end";
            // the second test is for a server without ports.
            if (soFar.endsWith ("\nend\n") || soFar == "end\n")
                return soFar;
        }
    }

    // Its list is read: a helper still closing its client gets a moment, one
    // stuck there is killed. Either way none is left behind.
    void endHelper (pid_t pid, uint32 deadline)
    {
        for (;;)
        {
            const auto reaped = waitpid (pid, nullptr, WNOHANG);

            // With WNOHANG, 0 means still running. An error other than an interruption means there
            // is no child left to wait for.
            if (reaped == pid || (reaped < 0 && errno != EINTR))
                return;

            if (Time::getMillisecondCounter() >= deadline)
                break;

            Thread::sleep (2);
        }

        ::kill (pid, SIGKILL);

        // A killed child stays a zombie until it is waited for.
        while (waitpid (pid, nullptr, 0) < 0 && errno == EINTR) {}
    }

    String& helperOfTheScans()
    {
        static String helper;
        return helper;
    }

    // On false both lists are left as they were.
    bool scanThroughHelper (StringArray& outputPorts, StringArray& inputPorts)
    {
        const auto ports = JackPortScan (helperOfTheScans()).scan();

        if (! ports.has_value())
            return false;

        outputPorts = ports->outputs;
        inputPorts = ports->inputs;
        return true;
    }
}

JackPortScan::JackPortScan (String helperExecutable)
    : helper (std::move (helperExecutable))
{
}

std::optional<JackPortScan::Ports> JackPortScan::scan() const
{
    const auto started = startHelper (helper);

    if (started.pid < 0)
        return std::nullopt;

    const auto text = readUntilEnd (started.output, Time::getMillisecondCounter() + (uint32) timeoutMs);
    ::close (started.output);
    // Done after a failed read too. This second is on top of the reading time, so a scan can block
    // its caller for about six seconds.
    endHelper (started.pid, Time::getMillisecondCounter() + 1000);

    if (! text.has_value())
        return std::nullopt;

    Ports ports;

    for (auto& line : StringArray::fromLines (*text))
    {
        // Only the first space separates: "output my synth:left" gives "my synth:left". The
        // closing line matches neither prefix and drops out.
        if (line.startsWith ("output "))
            ports.outputs.add (line.fromFirstOccurrenceOf (" ", false, false));
        else if (line.startsWith ("input "))
            ports.inputs.add (line.fromFirstOccurrenceOf (" ", false, false));
    }

    return ports;
}

void scanJackPortsInHelperProcesses (String helperExecutable)
{
    // Set before the scanner is installed, so that no scan runs with an empty path.
    helperOfTheScans() = std::move (helperExecutable);
    setJackPortScanner (scanThroughHelper);
}

} // namespace sorvenax
#endif
