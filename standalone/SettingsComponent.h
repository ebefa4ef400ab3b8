#pragma once

#include "StandalonePluginHolder.h"

namespace juce
{

// Content of the Audio/MIDI settings dialog: the framework's device selector
// working on the holder's device manager, with a mute-input row above it
// when the holder's channel configuration makes a feedback loop possible.
class StandalonePluginHolder::SettingsComponent : public Component
{
public:
    SettingsComponent (StandalonePluginHolder& pluginHolder,
                       AudioDeviceManager& deviceManagerToUse,
                       int maxAudioInputChannels,
                       int maxAudioOutputChannels);
    ~SettingsComponent() override;

    void paint (Graphics& g) override;
    void resized() override;
    void childBoundsChanged (Component* childComp) override;

    // Makes the component exactly as tall as the selector (plus the mute row).
    void fitToSelector();

    StandalonePluginHolder& getHolder() const noexcept   { return holder; }

    // Deletes the content of every open settings dialog of this holder. The
    // selector works on the holder's device manager, so a dialog that is still
    // open when the holder goes must lose its content first.
    static void closeAllFor (StandalonePluginHolder& pluginHolder);

private:
    int getMuteRowHeight() const noexcept;

    StandalonePluginHolder& holder;
    AudioDeviceSelectorComponent selector;
    Label feedbackLabel { "Feedback Loop:", "Feedback Loop:" };
    ToggleButton muteToggle { "Mute audio input" };
    bool inResize = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};

} // namespace juce
