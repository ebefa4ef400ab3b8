#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax::FactoryPrograms
{
int count();
juce::String name (int index);

// Sets every parameter of the processor: defaults, then the program's own values.
void apply (int index, juce::AudioProcessor& processor);
} // namespace sorvenax::FactoryPrograms
