#include "StandalonePluginHolder.h"
#include "SettingsComponent.h"
#include "audio/JackFirstOnFirstStart.h"
#include "linux/JackMessages.h"
#include "settings/SettingsFileSaver.h"
#include "settings/SettingsKeys.h"
#include "settings/UnreadableSettingsCopy.h"
#include "../wrapper/state/Base64StateText.h"
#include "../wrapper/HostedSynthLoader.h"
#include "../wrapper/PluginProcessor.h"
#include "../wrapper/state/SavedStateCheck.h"

namespace juce
{

StandalonePluginHolder::StandalonePluginHolder (PropertySet* settingsToUse, const Array<PluginInOuts>& channels)
    : settings (settingsToUse),
      preferredChannelConfigs (channels)
{
    muteInputValue.addListener (this);
    muteInputValue.setValue (true);

    createPlugin();

    // Without a synth there is nothing to play: the devices stay closed and
    // nothing the user stored is read or overwritten.
    if (processor == nullptr)
        return;

    const bool enableAudioInput = preferredChannelConfigs.size() > 0 && preferredChannelConfigs[0].inputChannels > 0;
    init (enableAudioInput, {});
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // An open settings dialog works on this holder's device manager.
    SettingsComponent::closeAllFor (*this);

    deletePlugin();

    if (devicesInitialised)
    {
        deviceManager.removeChangeListener (&deviceSetupWatcher);
        storeAudioSetup();
        deviceManager.removeMidiInputDeviceCallback ({}, &player);
        deviceManager.removeAudioCallback (&sizeEnforcer);
    }
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    auto wrapper = sorvenax::loadHostedSynth();

    if (wrapper == nullptr)
    {
        processor.reset();
        feedbackLoopPossible = false;
        return;
    }

    // Store first, then let a previous processor go.
    std::unique_ptr<AudioProcessor> previous (processor.release());
    processor = std::move (wrapper);
    previous.reset();

    processor->disableNonMainBuses();
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    if (! preferredChannelConfigs.isEmpty())
    {
        const auto& config = preferredChannelConfigs.getReference (0);
        feedbackLoopPossible = config.inputChannels > 0 && config.outputChannels > 0;
    }
    else
    {
        feedbackLoopPossible = processor->getMainBusNumInputChannels() > 0
                                && processor->getMainBusNumOutputChannels() > 0;
    }
}

void StandalonePluginHolder::deletePlugin()
{
    stopProcessing();
    processor.reset();
}

//==============================================================================
void StandalonePluginHolder::init (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (&sizeEnforcer);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    devicesInitialised = true;

    deviceAvailability.startWatching (restoreAudioSetup (enableAudioInput, preferredDefaultDeviceName));
    restorePluginState();
    startProcessing();

    // From now on a changed device setup reaches the file while the app runs.
    deviceManager.addChangeListener (&deviceSetupWatcher);
}

String StandalonePluginHolder::restoreAudioSetup (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    std::unique_ptr<XmlElement> savedState;

    if (settings != nullptr)
    {
        savedState = parseXML (settings->getValue (sorvenax::SettingsKeys::audioSetup));
        muteInputValue.setValue (settings->getBoolValue (sorvenax::SettingsKeys::shouldMuteInput, true));
    }

    const auto& config = preferredChannelConfigs.isEmpty() ? PluginInOuts { 0, 2 } : preferredChannelConfigs.getReference (0);
    const int numInputs  = enableAudioInput ? config.inputChannels : 0;
    const int numOutputs = config.outputChannels;

    // Without a device the app keeps running and says so; the user can
    // choose one in the settings dialog.
    sorvenax::routeJackMessages();

    std::optional<AudioDeviceManager::AudioDeviceSetup> jackSetup;

    if (savedState == nullptr && preferredDefaultDeviceName.isEmpty())
        jackSetup = sorvenax::openJackWhenAServerAnswers (deviceManager);

    // A JACK setup whose server is not there yet is waited for, not replaced.
    const bool openAnotherOnFailure = ! sorvenax::JackServerReturn::noServerForStoredJackSetup (deviceManager, savedState.get());

    const auto error = deviceManager.initialise (jmax (0, numInputs), jmax (0, numOutputs), savedState.get(),
                                                 openAnotherOnFailure, preferredDefaultDeviceName,
                                                 jackSetup.has_value() ? &*jackSetup : nullptr);
    jackServerReturn.startWatching (jmax (0, numInputs), jmax (0, numOutputs));
    return error;
}

void StandalonePluginHolder::storeAudioSetup()
{
    if (settings == nullptr)
        return;

    // Nothing chosen, or the input muted as by default: another copy's
    // choice, written since this one read the file, is the one to keep.
    if (auto xml = deviceManager.createStateXml())
        settings->setValue (sorvenax::SettingsKeys::audioSetup, xml->toString (XmlElement::TextFormat().singleLine().withoutHeader()));
    else
        sorvenax::SettingsFileSaver::storeUntouched (*settings, sorvenax::SettingsKeys::audioSetup, var (String()));

    if ((bool) muteInputValue.getValue())
        sorvenax::SettingsFileSaver::storeUntouched (*settings, sorvenax::SettingsKeys::shouldMuteInput, true);
    else
        settings->setValue (sorvenax::SettingsKeys::shouldMuteInput, false);
}

void StandalonePluginHolder::restorePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    MemoryBlock data;

    if (! sorvenax::Base64StateText::decode (settings->getValue (sorvenax::SettingsKeys::filterState), data) || data.getSize() == 0)
        return;

    if (sorvenax::SavedStateCheck::canLoad (*processor, data.getData(), data.getSize()))
        processor->setStateInformation (data.getData(), (int) data.getSize());
    else
        setRefusedStateAside();
}

// The synth keeps its default sound. The refused text is kept in a copy of
// the settings file and leaves the file itself, so the next start is clean
// and no later save writes it again. A text that only the all-users file
// holds is none of the user's, and without a copy nothing is removed.
void StandalonePluginHolder::setRefusedStateAside()
{
    if (! settings->containsKey (sorvenax::SettingsKeys::filterState))
        return;

    if (auto* file = dynamic_cast<PropertiesFile*> (settings))
        if (sorvenax::keepUnreadableCopyOf (file->getFile()))
            settings->removeValue (sorvenax::SettingsKeys::filterState);
}

void StandalonePluginHolder::savePluginState()             { storePluginState (true); }
void StandalonePluginHolder::storePluginStateIfChanged()   { storePluginState (false); }

void StandalonePluginHolder::storePluginState (bool alsoWhenMissingFromFile)
{
    if (settings == nullptr || processor == nullptr)
        return;

    MemoryBlock data;
    processor->getStateInformation (data);

    // A stored state that still holds is not written again: another copy of
    // the app may have stored its own since. At quit the sound this copy
    // started with fills in a file that has none at all.
    if (data == lastStoredState)
    {
        if (alsoWhenMissingFromFile && ! settings->containsKey (sorvenax::SettingsKeys::filterState))
            sorvenax::SettingsFileSaver::storeUntouched (*settings, sorvenax::SettingsKeys::filterState, data.toBase64Encoding());

        return;
    }

    settings->setValue (sorvenax::SettingsKeys::filterState, data.toBase64Encoding());
    lastStoredState = std::move (data);
}

void StandalonePluginHolder::storeDeviceSetupIfChanged()
{
    if (settings == nullptr)
        return;

    const auto xml = deviceManager.createStateXml();
    const auto text = xml != nullptr ? xml->toString (XmlElement::TextFormat().singleLine().withoutHeader()) : String();

    // Nothing chosen and nothing stored: nothing to tell the file yet.
    if (text.isEmpty() && ! settings->containsKey (sorvenax::SettingsKeys::audioSetup))
        return;

    settings->setValue (sorvenax::SettingsKeys::audioSetup, text);
}

void StandalonePluginHolder::storeMuteInputIfChanged()
{
    if (settings == nullptr || ! devicesInitialised)
        return;

    const bool muted = muteInputValue.getValue();

    if (settings->getBoolValue (sorvenax::SettingsKeys::shouldMuteInput, true) != muted)
        settings->setValue (sorvenax::SettingsKeys::shouldMuteInput, muted);
}

//==============================================================================
void StandalonePluginHolder::startProcessing()
{
    player.setProcessor (processor.get());
    monoOutputSpread.setProcessorOutputs (processor != nullptr ? processor->getTotalNumOutputChannels() : 0);

    // What the synth holds now is what the file holds (restored, or the
    // fresh synth's own after a reset): only a change from here is stored.
    if (processor != nullptr)
    {
        lastStoredState.reset();
        processor->getStateInformation (lastStoredState);
    }

    auto* wrapper = dynamic_cast<WrapperProcessor*> (processor.get());
    stateWatcher.watch (processor.get(), wrapper != nullptr ? &wrapper->getActivity() : nullptr);
}

void StandalonePluginHolder::stopProcessing()
{
    stateWatcher.watch (nullptr);
    monoOutputSpread.setProcessorOutputs (0);
    player.setProcessor (nullptr);
}

void StandalonePluginHolder::valueChanged (Value& value)
{
    inputMuted.exchange ((bool) value.getValue());
    storeMuteInputIfChanged();
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                                float* const* outputChannelData, int numOutputChannels,
                                                                int numSamples, const AudioIODeviceCallbackContext& context)
{
    if (inputMuted.load())
    {
        silenceBuffer.clear();
        inputChannelData = silenceBuffer.getArrayOfReadPointers();

        // Only as many silent channels and samples as the buffer really holds.
        if (numSamples > silenceBuffer.getNumSamples())
            numInputChannels = 0;

        numInputChannels = jmin (numInputChannels, silenceBuffer.getNumChannels());
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels,
                                             outputChannelData, numOutputChannels,
                                             numSamples, context);
    monoOutputSpread.apply (outputChannelData, numOutputChannels, numSamples);
}

void StandalonePluginHolder::audioDeviceAboutToStart (AudioIODevice* device)
{
    silenceBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                           jmax (0, device->getCurrentBufferSizeSamples()),
                           false, false, false);
    silenceBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());

    // The player has just fitted the processor's channels to this device.
    auto* playing = player.getCurrentProcessor();
    monoOutputSpread.setProcessorOutputs (playing != nullptr ? playing->getTotalNumOutputChannels() : 0);
    deviceAvailability.deviceStarted();
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    silenceBuffer.setSize (0, 0);
    deviceAvailability.deviceStopped();
}

//==============================================================================
void StandalonePluginHolder::showAudioSettingsDialog()
{
    int maxNumInputs = 0, maxNumOutputs = 0;

    if (! preferredChannelConfigs.isEmpty())
    {
        const auto& config = preferredChannelConfigs.getReference (0);
        maxNumInputs  = jmax (0, (int) config.inputChannels);
        maxNumOutputs = jmax (0, (int) config.outputChannels);
    }

    // The processor's own main buses, where it has them, know better.
    if (processor != nullptr)
    {
        if (auto* bus = processor->getBus (true, 0))
            maxNumInputs = jmax (0, bus->getDefaultLayout().size());

        if (auto* bus = processor->getBus (false, 0))
            maxNumOutputs = jmax (0, bus->getDefaultLayout().size());
    }

    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, maxNumInputs, maxNumOutputs);
    content->setSize (500, 550);
    content->fitToSelector();
    Component::SafePointer<SettingsComponent> settingsComponent (content.get());

    DialogWindow::LaunchOptions options;
    options.dialogTitle = translate ("Audio/MIDI Settings");
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (ResizableWindow::backgroundColourId);
    options.content.setOwned (content.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    options.launchAsync();

    // The dialog wraps the content in its own title bar and frame first and
    // only then switches to the native title bar, which leaves the content
    // stretched by the frame it no longer has. Give it back its own size; the
    // dialog follows.
    if (settingsComponent != nullptr)
    {
        settingsComponent->setSize (500, settingsComponent->getHeight());
        settingsComponent->fitToSelector();
    }
}

} // namespace juce
