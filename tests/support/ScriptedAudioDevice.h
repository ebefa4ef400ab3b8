#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace sorvenax
{

// An audio device whose blocks the test drives itself: chosen lengths,
// chosen channel counts (also fewer than the device reports), a chosen
// reported buffer size (also 0 or less). No thread of its own: whoever
// calls process() is the audio thread.
struct ScriptedDeviceOptions
{
    int numInputs = 2;
    int numOutputs = 2;
    juce::Array<int> bufferSizes { 128, 256, 512, 1024 };
    int defaultBufferSize = 512;

    // Reported instead of the opened size when set (a misbehaving device).
    bool forceReportedBufferSize = false;
    int reportedBufferSize = 0;

    float inputValue = 0.5f;   // every input sample
};

class ScriptedAudioIODevice : public juce::AudioIODevice
{
public:
    ScriptedAudioIODevice (const juce::String& name, const ScriptedDeviceOptions& options);
    ~ScriptedAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override         { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override            { return options.bufferSizes; }
    int getDefaultBufferSize() override                            { return options.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override                                         { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override                                      { return callback != nullptr; }
    juce::String getLastError() override                           { return {}; }

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override                         { return sampleRate; }
    int getCurrentBitDepth() override                              { return 32; }
    juce::BigInteger getActiveOutputChannels() const override      { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override       { return activeInputs; }
    int getOutputLatencyInSamples() override                       { return 0; }
    int getInputLatencyInSamples() override                        { return 0; }

    // Test side. Buffers are sized here, never in process().
    void prepareBuffers (int maxSamples);

    // One device block. -1 passes as many channels as are active.
    void process (int numSamples, int numInputsToPass = -1, int numOutputsToPass = -1);

    const juce::AudioBuffer<float>& getOutputBuffer() const noexcept   { return outputs; }
    const juce::AudioBuffer<float>& getInputBuffer() const noexcept    { return inputs; }
    float getOutputMagnitude (int numSamples) const;

private:
    ScriptedDeviceOptions options;
    bool opened = false;
    double sampleRate = 44100.0;
    int bufferSize = 0;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::AudioBuffer<float> inputs, outputs;
    juce::Array<const float*> inputPointers;
    juce::Array<float*> outputPointers;
};

class ScriptedAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName   = "Scripted";
    static constexpr const char* deviceName = "Scripted Device";

    explicit ScriptedAudioIODeviceType (const ScriptedDeviceOptions& options = {});

    void scanForDevices() override                                      {}
    juce::StringArray getDeviceNames (bool) const override              { return { deviceName }; }
    int getDefaultDeviceIndex (bool) const override                     { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override;
    bool hasSeparateInputsAndOutputs() const override                   { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

    ScriptedDeviceOptions options;
};

// The scripted device the manager has open, or null.
ScriptedAudioIODevice* getScriptedDevice (juce::AudioDeviceManager& manager);

// Adds the scripted type to a manager and opens its device with the given
// channels and buffer size; returns the device or null.
ScriptedAudioIODevice* openScriptedDevice (juce::AudioDeviceManager& manager,
                                           const ScriptedDeviceOptions& options,
                                           int numInputChannels, int numOutputChannels,
                                           int bufferSize = 512);

} // namespace sorvenax
