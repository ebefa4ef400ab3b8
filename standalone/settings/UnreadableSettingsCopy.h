#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// Keeps what the user stored in a settings file before the application
// writes over it: a copy beside it, "<name>.unreadable", or a numbered
// variant when an earlier copy is there. False when there was nothing to
// copy or the copy failed.
bool keepUnreadableCopyOf (const juce::File& settingsFile);

} // namespace sorvenax
