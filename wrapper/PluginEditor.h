#pragma once

#include "OtherLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class WrapperProcessor;

// Shows the hosted synth's own editor as its only child, follows the editor
// sizes a hosted VST 2 synth asks for, and restyles the main window.
class MyPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    explicit MyPluginAudioProcessorEditor (WrapperProcessor&);
    ~MyPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    // Applies the synth's latest size request once; public so tests can tick it.
    void timerCallback() override;

    juce::AudioProcessorEditor* getHostedEditor() const noexcept   { return hostedEditor.get(); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> hostedEditor;
    WrapperProcessor& wrapperProcessor;
    juce::int64 lastAppliedWidth = 0, lastAppliedHeight = 0;
    juce::OtherLookAndFeel otherLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPluginAudioProcessorEditor)
};
