#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class WrapperProcessor;

// Shows the hosted synth's own editor as its only child and takes its size.
class MyPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    explicit MyPluginAudioProcessorEditor (WrapperProcessor&);
    ~MyPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    juce::AudioProcessorEditor* getHostedEditor() const noexcept   { return hostedEditor.get(); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> hostedEditor;
    WrapperProcessor& wrapperProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPluginAudioProcessorEditor)
};
