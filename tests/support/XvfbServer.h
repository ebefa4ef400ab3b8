#pragma once

#include "SpawnedProcess.h"

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace sorvenax
{

// An X server of a test's own (1280 x 800, 24 bits) on a display number the
// server picks itself, so tests can run side by side. It has no window
// manager, but the atoms one would create exist before any client starts,
// and an XSETTINGS manager runs on it as in a desktop session.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();

    bool isRunning() const noexcept                 { return displayName.isNotEmpty(); }
    const juce::String& getDisplayName() const      { return displayName; }   // ":N"

    // Runs a program (xdotool, import...) against this display.
    std::optional<juce::String> run (const juce::StringArray& argv, int timeoutMs = 20000) const;

    // The id of a visible window with exactly this title, if there is one.
    std::optional<juce::String> findVisibleWindowNamed (const juce::String& title) const;

    // The whole screen, or an invalid image when it could not be taken.
    juce::Image takeScreenshot (const juce::File& keepAs = {}) const;

    bool click (juce::Point<int> screenPosition) const;

    // Presses the left button at from, moves the pointer by each of the
    // steps in turn, and releases it: a knob turned or a window moved by
    // dragging.
    bool drag (juce::Point<int> from, const std::vector<juce::Point<int>>& steps) const;

    // Ends the server, as a display that goes away before its clients.
    void stop()                                     { server.terminate(); }
    bool pressKey (const juce::String& keyName) const;

private:
    bool createWindowManagerAtoms() const;
    bool startSettingsManager();

    SpawnedProcess server, settingsManager;
    juce::String displayName;
    juce::File settingsFile;

    JUCE_DECLARE_NON_COPYABLE (XvfbServer)
};

} // namespace sorvenax
