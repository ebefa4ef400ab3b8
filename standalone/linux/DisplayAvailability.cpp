#include "DisplayAvailability.h"

#include <cstdlib>

using namespace juce;

namespace sorvenax
{

std::optional<String> describeMissingDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework falls back to ":0.0" when DISPLAY is unset, which would
    // put the window on whatever display that is; an X client without
    // DISPLAY has none.
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return String ("no display could be opened (DISPLAY is not set)");

    if (Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "no display could be opened (DISPLAY is \"" + String (name) + "\")";
   #endif

    return std::nullopt;
}

} // namespace sorvenax
