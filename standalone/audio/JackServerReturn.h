#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <optional>

namespace sorvenax
{

// Brings the sound back when the JACK server does. While the device played
// on is JACK's and does not play, it looks every two seconds whether a
// server answers (a client that cannot open is seen by no patch bay) and
// then opens the same setup again. What the user chose stays what the
// settings hold: the reopening is not a choice of theirs.
class JackServerReturn : private juce::Timer,
                         private juce::Value::Listener
{
public:
    static constexpr int lookEveryMs = 2000;

    // deviceProblem: empty while the device plays (AudioDeviceAvailability).
    JackServerReturn (juce::AudioDeviceManager&, juce::Value& deviceProblem);
    ~JackServerReturn() override;

    // After the first open, with the channel counts it asked for.
    void startWatching (int numInputChannels, int numOutputChannels);

    // True when a stored setup names JACK and no server answers now: the app
    // then waits for one rather than opening another device in its place.
    static bool noServerForStoredJackSetup (juce::AudioDeviceManager&, const juce::XmlElement* storedSetup);

private:
    void valueChanged (juce::Value&) override;
    void timerCallback() override;
    void lookAgain();
    bool playsOnJack() const;

    juce::AudioDeviceManager& deviceManager;
    juce::Value problem;
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> lastPlayingSetup;
    int numInputs = 0, numOutputs = 0;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (JackServerReturn)
};

} // namespace sorvenax
