#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace sorvenax
{

// Whether the chosen audio device plays, for the window and for whoever
// started the app. The device tells when it starts and stops (from any
// thread: JACK stops it from its own thread when the server goes); the
// verdict is made on the message thread, where the device manager's state
// is read. What is said on standard error is one line per change, not one
// per look.
class AudioDeviceAvailability : private juce::ChangeListener,
                                private juce::AsyncUpdater
{
public:
    explicit AudioDeviceAvailability (juce::AudioDeviceManager&);
    ~AudioDeviceAvailability() override;

    // After the first open: why it failed, when it did (the text initialise
    // returned, empty when it only found nothing to open).
    void startWatching (const juce::String& openError);

    // From the device's callback, on whatever thread it starts or stops.
    void deviceStarted() noexcept;
    void deviceStopped() noexcept;

    // Empty while the device plays; otherwise one short line for the window.
    juce::Value& getProblem() noexcept          { return problem; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void update();
    juce::String describeDevice() const;

    juce::AudioDeviceManager& deviceManager;
    std::atomic<bool> running { false };
    juce::Value problem;
    juce::String lastOpenError;
    bool watching = false;
    bool toldUnavailable = false;

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceAvailability)
};

} // namespace sorvenax
