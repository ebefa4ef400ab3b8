#pragma once

#include "activity/SynthActivity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "guards/PrivateRenderBuffer.h"

#include <memory>

// The application's only processor: owns the hosted synthesizer and passes
// processing, parameter, program, bus and state calls straight on to it, so
// the rest of the application can treat the synth as its own processor.
class WrapperProcessor : public juce::AudioProcessor,
                         public juce::AudioProcessorListener
{
public:
    // Takes ownership, and builds the buses and forwarding parameters from the instance as it
    // stands at this moment.
    explicit WrapperProcessor (std::unique_ptr<juce::AudioPluginInstance> instanceToHost);
    ~WrapperProcessor() override;

    // The wrapper keeps ownership; the pointer is valid only until the wrapper is destroyed.
    juce::AudioPluginInstance* getHostedInstance() const noexcept   { return hostedInstance.get(); }

    // MIDI and editor input that reached the synth, which may change its
    // state unreported.
    const sorvenax::SynthActivity& getActivity() const noexcept      { return activity; }
    sorvenax::SynthActivity& getActivity() noexcept                  { return activity; }

    //==============================================================================
    const juce::String getName() const override;
    // Must run before the processBlock overloads, and again when the block size grows, since the
    // render buffer is sized here.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool canAddBus (bool isInput) const override;
    bool canRemoveBus (bool isInput) const override;
    // The hosted synth's answer decides whether a host may use the double overload of
    // processBlock.
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    void reset() override;
    // The caller owns the new editor, which keeps a reference to this wrapper and so must be
    // deleted before it.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    void refreshParameterList() override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    // The data is copied before the synth sees it, so the caller's block need not be followed by
    // readable memory.
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    void numChannelsChanged() override;
    void numBusesChanged() override;
    void processorLayoutsChanged() override;
    void addListener (juce::AudioProcessorListener* newListener) override;
    void removeListener (juce::AudioProcessorListener* listenerToRemove) override;
    void setPlayHead (juce::AudioPlayHead* newPlayHead) override;

    // The framework's index-based parameter calls are deprecated in this JUCE
    // version but still virtual; they are what the rest of the app asks.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    juce::String getParameterID (int index) override;
    float getParameter (int parameterIndex) override;
    // Differs from the overload above: it puts the parameter's group, global or one of four
    // layers, before the name.
    juce::String getParameterName (int parameterIndex, int maximumStringLength) override;
    const juce::String getParameterText (int parameterIndex) override;
    juce::String getParameterText (int parameterIndex, int maximumStringLength) override;
    int getParameterNumSteps (int parameterIndex) override;
    float getParameterDefaultValue (int parameterIndex) override;
    juce::String getParameterLabel (int index) const override;
    bool isParameterOrientationInverted (int index) const override;
    void setParameter (int parameterIndex, float newValue) override;
    bool isParameterAutomatable (int parameterIndex) const override;
    bool isMetaParameter (int parameterIndex) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details) override;
    // Gesture reports may arrive on a thread of the synth's own, so these two callbacks rely on
    // per-thread state to tell an echo from a new gesture.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

protected:
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    // Not a plain query: this and canApplyBusCountChange alter the hosted instance's buses, so
    // that both sides change together.
    bool canApplyBusesLayout (const BusesLayout& layouts) const override;
    bool canApplyBusCountChange (bool isInput, bool isAddingBuses, BusProperties& outProperties) override;

private:
    // Defined in the source file, which keeps the forwarding parameter type out of this header.
    // The wrapper's destructor is defined there too, as unique_ptr needs the complete type to
    // delete it.
    class GestureForwarder;

    // Static because it runs while the base class is being built, before any member exists.
    static BusesProperties mirrorBuses (const juce::AudioPluginInstance& instance);
    void addForwardingParameters();

    // Set once in the constructor and reset only in the destructor.
    std::unique_ptr<juce::AudioPluginInstance> hostedInstance;
    // Registered as a listener on the forwarding parameters, so it has to be removed from them
    // before it is destroyed.
    std::unique_ptr<GestureForwarder> gestureForwarder;
    // Written from the processBlock overloads, hence on the audio thread; others get read-only
    // access through getActivity.
    sorvenax::SynthActivity activity;
    // Shared by the float and double paths.
    sorvenax::PrivateRenderBuffer renderBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrapperProcessor)
};
