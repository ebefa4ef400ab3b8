#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace sorvenax
{

// A synth with one output channel would be heard on the left speaker only:
// on a device with two or more outputs its channel also goes to the second.
// Synths with more channels are left as they are.
class MonoOutputSpread
{
public:
    // Off the audio thread, once the player has given the processor its
    // channels (0 while there is none).
    void setProcessorOutputs (int numProcessorOutputs) noexcept   { spread.store (numProcessorOutputs == 1); }

    // On the audio thread, after the player has rendered the block. No
    // allocation, no lock.
    void apply (float* const* outputChannelData, int numOutputChannels, int numSamples) const noexcept;

private:
    std::atomic<bool> spread { false };
};

} // namespace sorvenax
