#pragma once

#include "AppUnderTest.h"

#include <optional>

namespace sorvenax
{

// The main window's options menu, used with the mouse as a person would.
namespace OptionsMenuClicks
{
    juce::Point<int> optionsButtonOf (juce::Rectangle<int> window);

    // Opens the menu and returns where it is on the screen once it is drawn
    // (and, when asked, the id of its window). A window that is not active
    // yet may let the first click pass, and a busy machine may swallow one:
    // the window is clicked first, then the button again.
    std::optional<juce::Rectangle<int>> open (const XvfbServer& display, const AppUnderTest& app,
                                              juce::Rectangle<int> window, juce::String* menuWindowId = nullptr);

    // "Audio/MIDI Settings...", the menu's first item.
    juce::Point<int> firstItemOf (juce::Rectangle<int> menu);

    // "Reset to default state", the menu's last item.
    juce::Point<int> lastItemOf (juce::Rectangle<int> menu);
}

} // namespace sorvenax
