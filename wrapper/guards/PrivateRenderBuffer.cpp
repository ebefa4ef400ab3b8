/*
 * Allocates for both sample types and records the limits, negatives taken as zero, that renderInto
 * compares each block with.
 */
#include "PrivateRenderBuffer.h"

namespace sorvenax
{

void PrivateRenderBuffer::prepare (int numChannels, int maximumSamplesPerBlock)
{
    allocatedChannels = juce::jmax (0, numChannels);
    capacity = juce::jmax (0, maximumSamplesPerBlock);
    singlePrecision.setSize (allocatedChannels, capacity);
    doublePrecision.setSize (allocatedChannels, capacity);
}

} // namespace sorvenax
