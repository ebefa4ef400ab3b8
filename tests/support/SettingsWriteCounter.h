#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// Counts the times a file is written whole, as the settings file is: a
// temporary file renamed over it. Watches from construction on (inotify).
class SettingsWriteCounter
{
public:
    explicit SettingsWriteCounter (const juce::File& fileToWatch);
    ~SettingsWriteCounter();

    bool isWatching() const noexcept    { return fd >= 0; }

    // The writes seen since construction or the last reset.
    int count();
    void reset()                        { count(); seen = 0; }

private:
    juce::String name;
    int fd = -1, seen = 0;

    JUCE_DECLARE_NON_COPYABLE (SettingsWriteCounter)
};

} // namespace sorvenax
