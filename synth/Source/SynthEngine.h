#pragma once

#include "MasterEffects.h"
#include "VoiceAllocator.h"

namespace sorvenax
{

// Voices plus the output chain. Real-time safe after prepare().
class SynthEngine
{
public:
    SynthEngine();

    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    // Replaces the buffer's content with the next block of the synth's output.
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const SynthSettings& settings);

private:
    VoiceContext context;
    VoiceAllocator synthesiser { context };
    MasterEffects effects;
};

} // namespace sorvenax
