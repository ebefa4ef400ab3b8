#pragma once

#include "SynthSettings.h"

namespace sorvenax
{

// The output chain after the voices: drive, delay, reverb, stereo width,
// master volume and a soft clipper. All memory is taken in prepare().
class MasterEffects
{
public:
    void prepare (double sampleRate, int maximumBlockSize);
    void reset();
    void process (juce::AudioBuffer<float>& buffer, int numSamples, const GlobalSettings& settings);

private:
    void processDelay (float* left, float* right, int numSamples, const GlobalSettings& settings);
    void processReverb (float* left, float* right, int numSamples, const GlobalSettings& settings);

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> delayLine;
    int delayWritePosition = 0;
    juce::SmoothedValue<float> delaySamples, delayMix, masterGain;
    juce::Reverb reverb;
    bool gainPrimed = false;

    // With its mix at 0 an effect leaves the signal exactly as it is, so it is
    // not run at all; what it holds is cleared before it is heard again.
    bool delaySkipped = false, reverbSkipped = false;
    int reverbRampSamples = 0, reverbSamplesAtZeroMix = 0;
};

} // namespace sorvenax
