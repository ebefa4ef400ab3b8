#pragma once

#include "XvfbServer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

// The real application binary (the test build that reads the synth from
// $SORVENAX_TEST_SYNTH_DIR) with a private $HOME and the built synth, shown
// on an X server of the test's own.
class AppUnderTest
{
public:
    AppUnderTest();
    ~AppUnderTest();

    juce::File getHome() const                  { return home; }
    juce::File getSettingsFile() const;         // ~/.SorvenaX/SorvenaX.settings
    juce::File getSynthFolder() const           { return synthFolder; }

    // Written before the start, as a previous run would have left them.
    void writeSettings (const juce::StringPairArray& values) const;
    juce::StringPairArray readSettings() const;

    bool start (const XvfbServer& display, const XvfbProcess::Environment& extraEnvironment = {});
    std::optional<int> waitForExit (int timeoutMs)          { return process.waitForExit (timeoutMs); }
    bool isRunning()                                        { return process.isRunning(); }
    juce::String getOutput() const                          { return outputFile.loadFileAsString(); }

    // The visible top-level windows of the process, largest first.
    juce::StringArray findVisibleWindows() const;
    std::optional<juce::String> waitForMainWindow (int timeoutMs) const;
    std::optional<juce::Rectangle<int>> getWindowBounds (const juce::String& windowId) const;

private:
    const XvfbServer* display = nullptr;
    juce::File home, synthFolder, outputFile;
    XvfbProcess process;

    JUCE_DECLARE_NON_COPYABLE (AppUnderTest)
};

// Polls a condition of another process (or of the X server) until it holds.
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::Thread::sleep (100);
    }

    return true;
}
