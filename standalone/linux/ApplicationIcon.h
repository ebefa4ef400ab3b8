#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvenax
{
    // The application's icon (the one its desktop entry shows), drawn anew on each call.
    juce::Image getApplicationIcon();
}
