#include "CallbackMaxSizeEnforcer.h"

namespace juce
{

CallbackMaxSizeEnforcer::CallbackMaxSizeEnforcer (AudioIODeviceCallback& callbackToFeed)
    : target (callbackToFeed)
{
}

CallbackMaxSizeEnforcer::~CallbackMaxSizeEnforcer() = default;

void CallbackMaxSizeEnforcer::audioDeviceAboutToStart (AudioIODevice* device)
{
    maxBlockSize = device->getCurrentBufferSizeSamples();

    // Shrinking keeps the allocation; the audio callback then only rewrites entries.
    inputPointers.resize (device->getActiveInputChannels().countNumberOfSetBits());
    outputPointers.resize (device->getActiveOutputChannels().countNumberOfSetBits());

    target.audioDeviceAboutToStart (device);
}

void CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                                 float* const* outputChannelData, int numOutputChannels,
                                                                 int numSamples, const AudioIODeviceCallbackContext& context)
{
    if (numSamples < 1)
        return;

    // A device that reports no usable buffer size would make the chunk loop
    // spin: give it silence instead.
    if (maxBlockSize < 1)
    {
        for (int ch = 0; ch < numOutputChannels; ++ch)
            if (outputChannelData != nullptr && outputChannelData[ch] != nullptr)
                FloatVectorOperations::clear (outputChannelData[ch], numSamples);

        return;
    }

    // Never read past what the device actually passed, even if it passes
    // fewer channels than it reported at start.
    const auto numInputs  = jmin (inputPointers.size(),  inputChannelData  != nullptr ? jmax (0, numInputChannels)  : 0);
    const auto numOutputs = jmin (outputPointers.size(), outputChannelData != nullptr ? jmax (0, numOutputChannels) : 0);

    for (int position = 0; position < numSamples;)
    {
        const auto chunk = jmin (numSamples - position, maxBlockSize);

        for (int i = 0; i < numInputs; ++i)
            inputPointers.getReference (i) = inputChannelData[i] != nullptr ? inputChannelData[i] + position : nullptr;

        for (int i = 0; i < numOutputs; ++i)
            outputPointers.getReference (i) = outputChannelData[i] != nullptr ? outputChannelData[i] + position : nullptr;

        target.audioDeviceIOCallbackWithContext (inputPointers.getRawDataPointer(), numInputs,
                                                 outputPointers.getRawDataPointer(), numOutputs,
                                                 chunk, context);
        position += chunk;
    }
}

void CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    target.audioDeviceStopped();
}

} // namespace juce
