#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "AudioDeviceAvailability.h"

#include <optional>

namespace sorvenax
{

// Brings the sound back when the JACK server does. While the device played
// on is JACK's and does not play, it looks every two seconds whether a
// server answers with the clients of the setup (a client that cannot open is
// seen by no patch bay) and then opens the same setup again, never another
// device in its place. What the user chose stays what the settings hold: the
// reopening is not a choice of theirs.
class JackServerReturn : private juce::Timer,
                         private juce::Value::Listener
{
public:
    static constexpr int lookEveryMs = 2000;

    // Its problem is empty while the device plays; it hears why a reopening failed.
    JackServerReturn (juce::AudioDeviceManager&, AudioDeviceAvailability&);
    ~JackServerReturn() override;

    // After the first open, with the channel counts it asked for.
    void startWatching (int numInputChannels, int numOutputChannels);

    // True when a stored setup names JACK and no server answers now with the
    // clients it plays to and from: the app then waits for them rather than
    // opening another device in their place.
    static bool storedJackSetupNotThereYet (juce::AudioDeviceManager&, const juce::XmlElement* storedSetup);

private:
    void valueChanged (juce::Value&) override;
    void timerCallback() override;
    void lookAgain();
    bool playsOnJack() const;

    juce::AudioDeviceManager& deviceManager;
    AudioDeviceAvailability& deviceAvailability;
    juce::Value problem;
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> lastPlayingSetup;
    int numInputs = 0, numOutputs = 0;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (JackServerReturn)
};

} // namespace sorvenax
