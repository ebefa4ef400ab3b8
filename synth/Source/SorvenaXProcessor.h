/*
 * Declares the plug-in's processor, which owns the parameters, the settings snapshot and the
 * engine. Both processBlock() overloads refill the snapshot and pass it to the engine, so it
 * belongs to the audio callback and is not a place to read current values from elsewhere.
 */
#pragma once

#include "SynthEngine.h"
#include "SynthParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

class SorvenaXProcessor final : public juce::AudioProcessor
{
public:
    SorvenaXProcessor();

    const juce::String getName() const override;
    bool acceptsMidi() const override               { return true; }
    bool producesMidi() const override              { return false; }
    bool isMidiEffect() const override              { return false; }
    double getTailLengthSeconds() const override    { return 0.0; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // Doubles are accepted at the interface only; the engine itself renders floats.
    bool supportsDoublePrecisionProcessing() const override     { return true; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool hasEditor() const override                 { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // The editor attaches its controls through this reference, which is valid as long as the
    // processor lives.
    const SynthParameters& getSynthParameters() const noexcept  { return parameters; }

private:
    // Constructing this member registers the parameters on the processor, whose base class is
    // already built at that point.
    SynthParameters parameters { *this };
    // The engine keeps a pointer to this object between blocks, so it must stay a member and not
    // become a local of processBlock().
    SynthSettings settings;
    SynthEngine engine;
    juce::AudioBuffer<float> doublePrecisionScratch;
    // Atomic because programs and states may be handled on different threads.
    std::atomic<int> currentProgram { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvenaXProcessor)
};

} // namespace sorvenax
