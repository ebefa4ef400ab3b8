/*
 * Duplicates a rendered mono channel onto the device's second output, gated by an atomic flag.
 */
#include "MonoOutputSpread.h"

namespace sorvenax
{

void MonoOutputSpread::apply (float* const* outputChannelData, int numOutputChannels, int numSamples) const noexcept
{
    if (! spread.load() || outputChannelData == nullptr || numOutputChannels < 2 || numSamples < 1)
        return;

    auto* left = outputChannelData[0];
    auto* right = outputChannelData[1];

    // Equal pointers already share the samples, and a null channel has no buffer.
    if (left != nullptr && right != nullptr && left != right)
        juce::FloatVectorOperations::copy (right, left, numSamples);
}

} // namespace sorvenax
