#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace sorvenax
{

// Why no window can be shown, or nothing when a display is there. Without
// one the application could only wait to be killed.
std::optional<juce::String> describeMissingDisplay();

} // namespace sorvenax
