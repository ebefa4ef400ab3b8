#pragma once

#include "CallbackMaxSizeEnforcer.h"
#include "audio/AudioDeviceAvailability.h"
#include "audio/JackServerReturn.h"
#include "audio/MonoOutputSpread.h"
#include "settings/ChangeCallback.h"
#include "settings/PluginStateWatcher.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

namespace juce
{

// Owns what makes the processor audible: the processor, the device manager,
// the player, the input mute, and the persistence of the audio setup and of
// the processor's state.
class StandalonePluginHolder : public AudioIODeviceCallback,
                               public Value::Listener
{
public:
    struct PluginInOuts
    {
        short inputChannels  = 0;
        short outputChannels = 0;
    };

    using CallbackMaxSizeEnforcer = juce::CallbackMaxSizeEnforcer;
    class SettingsComponent;

    StandalonePluginHolder (PropertySet* settingsToUse, const Array<PluginInOuts>& channels);
    ~StandalonePluginHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void valueChanged (Value& value) override;

    void init (bool enableAudioInput, const String& preferredDefaultDeviceName);
    void startProcessing();
    void stopProcessing();
    void savePluginState();

    // While the app runs: stores "filterState" only when the synth's state
    // differs from what was last stored or restored, so a report of a change
    // that changed nothing writes nothing.
    void storePluginStateIfChanged();
    void showAudioSettingsDialog();

    // False when the synth could not be loaded; nothing may then be played,
    // shown or written over what the user has stored.
    bool hasProcessor() const noexcept          { return processor != nullptr; }

    bool isInputMuted() const noexcept          { return inputMuted.load(); }

    // Empty while the audio device plays; otherwise a line for the window.
    Value& getAudioDeviceProblem() noexcept     { return deviceAvailability.getProblem(); }

    //==============================================================================
    PropertySet* settings = nullptr;
    std::unique_ptr<AudioProcessor> processor;
    AudioDeviceManager deviceManager;
    AudioProcessorPlayer player;
    Array<PluginInOuts> preferredChannelConfigs;
    bool feedbackLoopPossible = true;
    std::atomic<bool> inputMuted { true };
    Value muteInputValue;
    Value settingsSaveProblem;  // why the settings file cannot be written; empty while it can
    AudioBuffer<float> silenceBuffer { 0, 0 };
    CallbackMaxSizeEnforcer sizeEnforcer { *this };
    sorvenax::MonoOutputSpread monoOutputSpread;
    sorvenax::AudioDeviceAvailability deviceAvailability { deviceManager };
    sorvenax::JackServerReturn jackServerReturn { deviceManager, deviceAvailability.getProblem() };

private:
    String restoreAudioSetup (bool enableAudioInput, const String& preferredDefaultDeviceName);
    void storeAudioSetup();
    void restorePluginState();
    void setRefusedStateAside();
    void storePluginState (bool alsoWhenMissingFromFile);
    void storeDeviceSetupIfChanged();
    void storeMuteInputIfChanged();

    bool devicesInitialised = false;

    // The state last stored or restored (as the synth reports it back).
    MemoryBlock lastStoredState;
    sorvenax::PluginStateWatcher stateWatcher { [this] { storePluginStateIfChanged(); } };
    sorvenax::ChangeCallback deviceSetupWatcher { [this] { storeDeviceSetupIfChanged(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};

} // namespace juce
