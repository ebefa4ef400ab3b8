/*
 * Supplies do-nothing answers for the pure virtual methods of a JUCE processor, as a template so
 * that the same set serves a plain AudioProcessor and a hosted AudioPluginInstance. Constructors
 * are inherited, so a subclass passes its bus layout straight through to the JUCE base.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// What the small processors of the tests share: one program, no state, no
// editor, MIDI in, silence out. A test overrides only what it is about.
template <typename ProcessorBase>
class QuietProcessor : public ProcessorBase
{
public:
    using ProcessorBase::ProcessorBase;

    const juce::String getName() const override                                 { return "Quiet"; }
    void prepareToPlay (double, int) override                                   {}
    void releaseResources() override                                            {}
    using ProcessorBase::processBlock;
    // JUCE hands input and output over in the same buffer, so without the clear the input would
    // pass through as output.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override   { buffer.clear(); }
    double getTailLengthSeconds() const override                                { return 0.0; }
    bool acceptsMidi() const override                                           { return true; }
    bool producesMidi() const override                                          { return false; }
    // Goes together with hasEditor(): a subclass that offers an editor has to override both.
    juce::AudioProcessorEditor* createEditor() override                         { return nullptr; }
    bool hasEditor() const override                                             { return false; }
    int getNumPrograms() override                                               { return 1; }
    int getCurrentProgram() override                                            { return 0; }
    void setCurrentProgram (int) override                                       {}
    const juce::String getProgramName (int) override                            { return {}; }
    void changeProgramName (int, const juce::String&) override                  {}
    // Leaves the block as the caller passed it, so an empty block stays empty.
    void getStateInformation (juce::MemoryBlock&) override                      {}
    void setStateInformation (const void*, int) override                        {}
};

// A hosted instance made of the same.
class QuietPluginInstance : public QuietProcessor<juce::AudioPluginInstance>
{
public:
    using QuietProcessor<juce::AudioPluginInstance>::QuietProcessor;

    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        // getName() is virtual, so a subclass that overrides it is described under its own name.
        d.name = getName();
        d.pluginFormatName = "Test";
    }
};

} // namespace sorvenax
