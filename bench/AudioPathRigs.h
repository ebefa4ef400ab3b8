#pragma once

#include "standalone/StandalonePluginHolder.h"
#include "support/ScriptedAudioDevice.h"

#include <memory>

namespace sorvenax
{

// The two audio paths the overhead figures compare, each driven by the
// benchmark itself: the scripted device (0 inputs, 2 outputs, 512 samples,
// 44100 Hz) only answers what a callback asks at start, and the benchmark
// calls the callbacks. Both host the same synth, a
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

    AudioPathRig();

    static constexpr int deviceBufferSize = 512;
    static constexpr int maxDeviceBlock = 4096;
    ScriptedAudioIODevice device;
    juce::AudioBuffer<float> output { 2, maxDeviceBlock };
    juce::AudioIODeviceCallbackContext context {};

    float outputLevel() const   { return output.getRMSLevel (0, 0, deviceBufferSize); }
};

// The application's whole chain: the holder's size enforcer, the holder,
// its player, WrapperProcessor, the synth.
std::unique_ptr<AudioPathRig> makeApplicationChainRig();

// The synth alone under a JUCE AudioProcessorPlayer. A device block longer
// than the prepared size is handed to the player in the same chunks the
// enforcer makes, by a plain loop.
std::unique_ptr<AudioPathRig> makeBarePlayerRig();

} // namespace sorvenax
