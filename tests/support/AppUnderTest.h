#pragma once

#include "Waiting.h"
#include "XvfbServer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace sorvenax
{

// The real application binary (the test build that reads the synth from
// $SORVENAX_TEST_SYNTH_DIR, its VST 3 form from $SORVENAX_TEST_VST3_DIR) with a private $HOME and the built synth, shown
// on an X server of the test's own.
class AppUnderTest
{
public:
    AppUnderTest();

    // A second copy of the application, started by the same user: the same
    // $HOME and settings file as the other one.
    explicit AppUnderTest (const AppUnderTest& sharingHomeWith);
    ~AppUnderTest();

    juce::File getHome() const                  { return home; }
    juce::File getSettingsFile() const;         // ~/.SorvenaX/SorvenaX.settings
    juce::File getSynthFolder() const           { return synthFolder; }
    juce::File getVst3Folder() const            { return synthFolder.getChildFile ("vst3"); }

    // Written before the start, as a previous run would have left them.
    // The synth's place given to one of the fault synths (tests/fixtures/FaultySynth.cpp).
    bool useFaultSynth (const juce::String& variant) const;

    void writeSettings (const juce::StringPairArray& values) const;
    static void writeSettingsFile (const juce::File& file, const juce::StringPairArray& values);
    juce::StringPairArray readSettings() const;

    // The command is the test build of the application unless one is given.
    bool start (const XvfbServer& display, const SpawnedProcess::Environment& extraEnvironment = {},
                const juce::StringArray& command = {});
    std::optional<int> waitForExit (int timeoutMs)          { return process.waitForExit (timeoutMs); }
    bool isRunning()                                        { return process.isRunning(); }
    juce::String describeEnding()                           { return process.describeEnding(); }
    bool sendSignal (int signal) const;                     // to the running application
    pid_t getPid() const noexcept                           { return process.getPid(); }
    juce::String getOutput() const                          { return outputFile.loadFileAsString(); }

    // The visible top-level windows of the process, largest first; a window
    // inside another of them (a synth's editor) is not one.
    juce::StringArray findVisibleWindows() const;
    std::optional<juce::String> waitForMainWindow (int timeoutMs) const;
    std::optional<juce::Rectangle<int>> getWindowBounds (const juce::String& windowId) const;

    // The bounds once the window has stopped moving and the synth's editor
    // sits in it: what a person would wait for before clicking.
    std::optional<juce::Rectangle<int>> waitForSettledBounds (const juce::String& windowId) const;

    // Ends the application with the close button of its main window, as a
    // person would: looking where the window is now, clicking it before using
    // its title bar, and clicking again when a busy machine swallowed a click.
    // Returns the exit code, or nothing when it did not end; then
    // describeWhyItDidNotClose() tells what the screen showed.
    std::optional<int> closeWithTheCloseButton();
    juce::String describeWhyItDidNotClose() const           { return closeAttempts; }

private:
    bool isInsideAnotherOf (const juce::String& windowId, const juce::StringArray& windowIds) const;

    const XvfbServer* display = nullptr;
    juce::File home, synthFolder, outputFile;
    bool ownsHome = true;
    SpawnedProcess process;
    juce::String closeAttempts;

    bool hasFocus() const;
    bool editorIsBelowTheTitleBar (const juce::String& windowId) const;

    AppUnderTest& operator= (const AppUnderTest&) = delete;
};

} // namespace sorvenax
