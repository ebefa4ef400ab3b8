#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A synth that renders NaN or infinity would send it to the device, where a
// sound card turns it into full-scale noise. After each block the synth has
// rendered, one pass looks for such a sample; a block that holds one becomes
// silence, every channel of it. No allocation, no lock: for the audio thread.
namespace sorvenax::NonFiniteSilencer
{
    // True when the block held a non-finite sample and was silenced.
    bool silenceIfNotFinite (juce::AudioBuffer<float>& block) noexcept;
    bool silenceIfNotFinite (juce::AudioBuffer<double>& block) noexcept;

    // Whether any sample of the channels is NaN or infinite.
    bool anyNotFinite (const float* const* channels, int numChannels, int numSamples) noexcept;
    bool anyNotFinite (const double* const* channels, int numChannels, int numSamples) noexcept;
}
