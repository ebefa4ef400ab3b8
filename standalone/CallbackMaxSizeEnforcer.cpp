#include "CallbackMaxSizeEnforcer.h"
#include "audio/DeviceMidiOfCycle.h"

namespace juce
{

namespace
{
    // How many leading entries of a device's channel array can be used, up to
    // the count the device reported at start.
    template <typename Sample>
    int numUsableChannels (Sample* const* channels, int numPassed, int numReported) noexcept
    {
        if (channels == nullptr)
            return 0;

        const auto limit = jmin (numPassed, numReported);
        int usable = 0;

        while (usable < limit && channels[usable] != nullptr)
            ++usable;

        return usable;
    }

    void clearOutputs (float* const* outputChannelData, int numOutputChannels, int numSamples) noexcept
    {
        if (outputChannelData == nullptr)
            return;

        for (int ch = 0; ch < numOutputChannels; ++ch)
            if (auto* channel = outputChannelData[ch])
                FloatVectorOperations::clear (channel, numSamples);
    }
}

CallbackMaxSizeEnforcer::CallbackMaxSizeEnforcer (AudioIODeviceCallback& callbackToFeed)
    : target (callbackToFeed)
{
}

CallbackMaxSizeEnforcer::~CallbackMaxSizeEnforcer() = default;

void CallbackMaxSizeEnforcer::audioDeviceAboutToStart (AudioIODevice* device)
{
    maxBlockSize = device->getCurrentBufferSizeSamples();

    // Sized here, at device start: shrinking below half the capacity may
    // reallocate, which is fine off the audio thread. The audio callback then
    // only rewrites entries.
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

    const auto numInputs  = numUsableChannels (inputChannelData,  numInputChannels,  inputPointers.size());
    const auto numOutputs = outputPointers.size();

    // A device without a usable buffer size would make the chunk loop spin.
    // One that passes fewer outputs than it reported would be written past:
    // the player and the processor were prepared for the reported count.
    // Both get silence for the block. Fewer inputs are handed on as fewer.
    if (maxBlockSize < 1 || numUsableChannels (outputChannelData, numOutputChannels, numOutputs) < numOutputs)
    {
        clearOutputs (outputChannelData, numOutputChannels, numSamples);
        return;
    }

    for (int position = 0; position < numSamples;)
    {
        const auto chunk = jmin (numSamples - position, maxBlockSize);

        for (int i = 0; i < numInputs; ++i)
            inputPointers.getReference (i) = inputChannelData[i] + position;

        for (int i = 0; i < numOutputs; ++i)
            outputPointers.getReference (i) = outputChannelData[i] + position;

        // The device's MIDI of this cycle goes with the chunk that holds its frame.
        sorvenax::DeviceMidiOfCycle::setBlockStart (position);
        target.audioDeviceIOCallbackWithContext (inputPointers.getRawDataPointer(), numInputs,
                                                 outputPointers.getRawDataPointer(), numOutputs,
                                                 chunk, context);
        position += chunk;
    }

    sorvenax::DeviceMidiOfCycle::setBlockStart (0);
}

void CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    target.audioDeviceStopped();
}

} // namespace juce
