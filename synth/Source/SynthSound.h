#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace sorvenax
{

// Every note on every channel plays the synth; the layers decide the rest.
struct SynthSound final : public juce::SynthesiserSound
{
    bool appliesToNote (int) override       { return true; }
    bool appliesToChannel (int) override    { return true; }
};

} // namespace sorvenax
