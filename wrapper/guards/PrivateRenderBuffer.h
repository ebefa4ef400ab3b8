#pragma once

#include "NonFiniteSilencer.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The synth renders into a buffer of ours, not into the device's: a JACK
// cycle that comes while the synth is late may read the device's buffers at
// any moment, so they are written only once the block is known to hold no NaN
// or infinity. The buffers are allocated before playing; a block that does not
// fit (a host that breaks its own promise) is rendered in place and checked
// after, as nothing may be allocated on the audio thread.
namespace sorvenax
{

class PrivateRenderBuffer
{
public:
    // While no block is being rendered (the player's prepare).
    void prepare (int numChannels, int maximumSamplesPerBlock);

    // Renders block through render (a callable taking an AudioBuffer<Sample>&):
    // the block's contents go in, the checked result comes back into block.
    template <typename Sample, typename Render>
    void renderInto (juce::AudioBuffer<Sample>& block, Render&& render) noexcept
    {
        auto& own = storage<Sample>();
        const auto numChannels = block.getNumChannels(), numSamples = block.getNumSamples();

        if (numChannels > allocatedChannels || numSamples > capacity)
        {
            render (block);
            NonFiniteSilencer::silenceIfNotFinite (block);
            return;
        }

        // Within what was allocated: the channel pointers move, nothing is allocated.
        own.setSize (numChannels, numSamples, false, false, true);

        for (int channel = 0; channel < numChannels; ++channel)
            own.copyFrom (channel, 0, block, channel, 0, numSamples);

        render (own);
        NonFiniteSilencer::silenceIfNotFinite (own);

        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, own, channel, 0, numSamples);
    }

private:
    template <typename Sample> juce::AudioBuffer<Sample>& storage() noexcept;

    juce::AudioBuffer<float> singlePrecision;
    juce::AudioBuffer<double> doublePrecision;
    int allocatedChannels = 0, capacity = 0;
};

template <> inline juce::AudioBuffer<float>& PrivateRenderBuffer::storage<float>() noexcept    { return singlePrecision; }
template <> inline juce::AudioBuffer<double>& PrivateRenderBuffer::storage<double>() noexcept  { return doublePrecision; }

} // namespace sorvenax
