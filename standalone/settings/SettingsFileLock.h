#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// The lock every copy of the application takes around a settings write: a
// POSIX record lock on a file beside the settings. Unlike the framework's
// lock it tells a lock the other copy holds from one that cannot be had at
// all (a read-only folder, a network home without a lock manager), so a
// save can go ahead without it instead of failing for good.
class SettingsFileLock
{
public:
    explicit SettingsFileLock (const juce::File& lockFile);
    ~SettingsFileLock();

    enum class Outcome
    {
        taken,
        heldByAnotherCopy,
        unavailable
    };

    Outcome enter (int timeoutMs);
    void exit();

    // Why the last enter() was unavailable.
    juce::String getProblem() const     { return problem; }

private:
    const juce::File file;
    int fd = -1;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};

} // namespace sorvenax
