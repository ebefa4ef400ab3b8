/*
 * Describes a fixed stereo output device without any audio thread or hardware behind it. Its
 * answers are constants and it keeps no state of its own, so the order of open, start, stop and
 * close makes no difference to what it reports. Whoever uses it has to call the callback's start,
 * block and stop methods in the right order.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// A device that never runs by itself: it only answers the questions a
// callback asks in audioDeviceAboutToStart. The benchmarks call the
// callbacks themselves. 0 inputs, 2 outputs, 512 samples, 44100 Hz.
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    // The one size and the one rate offered are also the current ones, so the answers cannot
    // contradict each other.
    static constexpr int bufferSize = 512;
    static constexpr double sampleRate = 44100.0;

    FakeAudioDevice() : AudioIODevice ("Bench device", "Bench") {}

    juce::StringArray getOutputChannelNames() override          { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override           { return {}; }
    juce::Array<double> getAvailableSampleRates() override      { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override         { return { bufferSize }; }
    int getDefaultBufferSize() override                         { return bufferSize; }

    // An empty string is JUCE's sign for success; the channels, rate and size asked for are
    // ignored.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override                                       {}
    bool isOpen() override                                      { return true; }
    // The callback is neither kept nor called.
    void start (juce::AudioIODeviceCallback*) override          {}
    void stop() override                                        {}
    bool isPlaying() override                                   { return true; }
    juce::String getLastError() override                        { return {}; }

    int getCurrentBufferSizeSamples() override                  { return bufferSize; }
    double getCurrentSampleRate() override                      { return sampleRate; }
    int getCurrentBitDepth() override                           { return 32; }
    // Bits 0 and 1 are set, matching the two output names.
    juce::BigInteger getActiveOutputChannels() const override   { juce::BigInteger b; b.setRange (0, 2, true); return b; }
    juce::BigInteger getActiveInputChannels() const override    { return {}; }
    int getOutputLatencyInSamples() override                    { return 0; }
    int getInputLatencyInSamples() override                     { return 0; }
};
