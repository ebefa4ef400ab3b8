#pragma once

#include "FakeAudioDevice.h"

#include "standalone/StandalonePluginHolder.h"

#include <memory>

// The two audio paths the overhead figures compare, each driven by the
// benchmark itself through a FakeAudioDevice. Both host the same synth, a
// VST 2 instance of the built stand-in synth, made the same way.
struct AudioPathRig
{
    virtual ~AudioPathRig() = default;

    // Prepares the path for the fake device, holds numVoices notes and lets
    // a few blocks go by so that every note sounds fully.
    virtual void start (int numVoices) = 0;

    // One device block of numSamples (up to maxDeviceBlock).
    virtual void processDeviceBlock (int numSamples) = 0;

    virtual juce::AudioPluginInstance& synth() = 0;

    static constexpr int maxDeviceBlock = 4096;
    FakeAudioDevice device;
    juce::AudioBuffer<float> output { 2, maxDeviceBlock };
    juce::AudioIODeviceCallbackContext context {};

    float outputLevel() const   { return output.getRMSLevel (0, 0, FakeAudioDevice::bufferSize); }
};

// The application's whole chain: the holder's size enforcer, the holder,
// its player, WrapperProcessor, the synth.
std::unique_ptr<AudioPathRig> makeApplicationChainRig();

// The synth alone under a JUCE AudioProcessorPlayer. A device block longer
// than the prepared size is handed to the player in the same chunks the
// enforcer makes, by a plain loop.
std::unique_ptr<AudioPathRig> makeBarePlayerRig();
