/*
 * Starts a child with posix_spawnp and follows it through one pid and one wait status. isRunning()
 * is the place that reaps the child: it stores the status and resets the pid to -1, and waiting,
 * ending and describing are built on it. A new start() clears the stored status once the spawn has
 * succeeded.
 */
#include "SpawnedProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace sorvenax
{

namespace
{
    std::vector<std::string> makeEnvironment (const SpawnedProcess::Environment& extra)
    {
        std::vector<std::string> result;

        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto name = text.substr (0, text.find ('='));

            // An inherited entry gives way to an extra one of the same name, so the child does not
            // get two values for it.
            if (extra.find (juce::String (name)) == extra.end())
                result.push_back (text);
        }

        for (const auto& [name, value] : extra)
            result.push_back ((name + "=" + value).toStdString());

        return result;
    }
}

SpawnedProcess::~SpawnedProcess()
{
    terminate();
}

bool SpawnedProcess::start (const juce::StringArray& args, const Environment& extraEnvironment,
                         const juce::File& outputFile, int keepFd, bool includeErrorOutput)
{
    std::vector<std::string> argStrings;
    for (auto& a : args)
        argStrings.push_back (a.toStdString());

    std::vector<char*> argv;
    // These pointers reach into argStrings, which must stay unchanged until the spawn.
    for (auto& a : argStrings)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    auto envStrings = makeEnvironment (extraEnvironment);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    const auto output = outputFile == juce::File() ? std::string ("/dev/null") : outputFile.getFullPathName().toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order added, so stderr is copied from a stdout that already points
    // to the output file; sharing one open file keeps both streams appending to it.
    if (includeErrorOutput)
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    // Close-on-exec descriptors of ours must not leak, except the one asked for.
    if (keepFd >= 0)
        fcntl (keepFd, F_SETFD, 0);

    const auto result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);

    if (result != 0)
    {
        // The pid is unspecified after a failed spawn, and a stray value could later be waited for
        // or signalled.
        pid = -1;
        return false;
    }

    exitStatus.reset();
    return true;
}

bool SpawnedProcess::isRunning()
{
    if (pid <= 0)
        return false;

    int status = 0;
    const auto r = waitpid (pid, &status, WNOHANG);

    // The child is now reaped and the system may reuse its pid, so it is forgotten before
    // terminate() could signal it.
    if (r == pid)
    {
        exitStatus = status;
        pid = -1;
        return false;
    }

    return r == 0;
}

juce::String SpawnedProcess::describeEnding()
{
    // isRunning() comes first because it fills exitStatus.
    if (isRunning() || ! exitStatus.has_value())
        return "running";

    if (WIFSIGNALED (*exitStatus))
        return "signal " + juce::String (WTERMSIG (*exitStatus)) + (WCOREDUMP (*exitStatus) ? " (core dumped)" : "");

    return "exit code " + juce::String (WEXITSTATUS (*exitStatus));
}

std::optional<int> SpawnedProcess::waitForExit (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return std::nullopt;

        juce::Thread::sleep (20);
    }

    if (exitStatus.has_value() && WIFEXITED (*exitStatus))
        return WEXITSTATUS (*exitStatus);

    return std::nullopt;
}

void SpawnedProcess::terminate()
{
    if (! isRunning())
        return;

    kill (pid, SIGTERM);

    // A child ended by SIGTERM also gives no exit code, so isRunning() tells that case from a
    // timeout.
    if (! waitForExit (5000).has_value() && isRunning())
    {
        kill (pid, SIGKILL);
        waitForExit (5000);
    }
}

std::optional<juce::String> SpawnedProcess::run (const juce::StringArray& argv, const Environment& extraEnvironment, int timeoutMs)
{
    auto output = juce::File::createTempFile ("sorvenax-tool-output");
    std::optional<juce::String> result;

    {
        // The inner scope ends a child that timed out before its output file is deleted.
        SpawnedProcess process;

        if (! process.start (argv, extraEnvironment, output, -1, false))
            return std::nullopt;

        // An empty optional is not equal to 0, so a timeout or a signal gives no result, as a
        // non-zero exit code does.
        if (process.waitForExit (timeoutMs) == 0)
            result = output.loadFileAsString();
    }

    output.deleteFile();
    return result;
}

} // namespace sorvenax
