#pragma once

#include <juce_core/juce_core.h>

namespace sorvenax
{

// The name the JACK device opens its client with, in place of the compiled-in
// one (defined in the framework's JACK device, by the project's patch). A
// session manager restores connections by the name it assigned, so it must be
// set before the first device opens; call it once.
void setJackClientName (const juce::String& name);

} // namespace sorvenax
