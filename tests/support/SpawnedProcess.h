#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <sys/types.h>

namespace sorvenax
{

// A child process of a test (the application, Xvfb, jackd, xdotool, a second
// settings writer), started with posix_spawn, extra environment variables
// and its output sent to a file (or nowhere). Killed, if still running, when
// the object goes. The one way the tests start a process.
class SpawnedProcess
{
public:
    using Environment = std::map<juce::String, juce::String>;

    SpawnedProcess() = default;
    ~SpawnedProcess();

    // argv[0] is looked up on $PATH. keepFd, when not -1, stays open in the child.
    bool start (const juce::StringArray& argv, const Environment& extraEnvironment = {},
                const juce::File& outputFile = {}, int keepFd = -1, bool includeErrorOutput = true);

    bool isRunning();
    std::optional<int> waitForExit (int timeoutMs);   // the exit code, or nothing on timeout or signal
    void terminate();                                 // SIGTERM, then SIGKILL after a while

    // How it ended, for a failure message: "exit code 1", "signal 11", or "running".
    juce::String describeEnding();

    pid_t getPid() const noexcept   { return pid; }

    // Runs a program to completion; its standard output, or nothing when it fails.
    static std::optional<juce::String> run (const juce::StringArray& argv, const Environment& extraEnvironment = {},
                                            int timeoutMs = 20000);

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;

    JUCE_DECLARE_NON_COPYABLE (SpawnedProcess)
};

} // namespace sorvenax
