#pragma once

#include "OtherLookAndFeel.h"
#include "activity/EditorAttention.h"
#include "activity/RawPressWatch.h"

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

    // Applies the synth's latest size request once and looks whether anybody
    // attends to the synth's editor; public so tests can tick it.
    void timerCallback() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::AudioProcessorEditor* getHostedEditor() const noexcept   { return hostedEditor.get(); }

private:
    void applySizeRequest();
    void updateAttention();
    bool isWindowActive() const;
    void notePress (sorvenax::RawPressWatch::Press);

    std::unique_ptr<juce::AudioProcessorEditor> hostedEditor;
    WrapperProcessor& wrapperProcessor;
    juce::int64 lastAppliedWidth = 0, lastAppliedHeight = 0;
    juce::OtherLookAndFeel otherLookAndFeel;
    sorvenax::EditorAttention attention { juce::Time::getMillisecondCounter() };
    bool pointerOver = false, attended = true, wasWindowActive = false;
    std::unique_ptr<sorvenax::RawPressWatch> pressWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPluginAudioProcessorEditor)
};
