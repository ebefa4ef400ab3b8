#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace juce
{

// Cuts device blocks into chunks no longer than the buffer size the device
// reported when it started, so that the target never sees a longer block.
// Only the arrays of channel pointers are rebuilt; samples are never copied.
class CallbackMaxSizeEnforcer : public AudioIODeviceCallback
{
public:
    explicit CallbackMaxSizeEnforcer (AudioIODeviceCallback& callbackToFeed);
    ~CallbackMaxSizeEnforcer() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;

    int getMaxBlockSize() const noexcept   { return maxBlockSize; }

private:
    AudioIODeviceCallback& target;
    int maxBlockSize = 0;
    Array<const float*> inputPointers;
    Array<float*> outputPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CallbackMaxSizeEnforcer)
};

} // namespace juce
