#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The application's icon (the one its desktop entry shows), drawn anew on each call.
    Image getApplicationIcon();
}
