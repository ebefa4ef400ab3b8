#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

namespace sorvenax
{
    // Where nothing is stored yet, the framework opens the first device type
    // that lists a device: ALSA, whose sound card a running JACK server
    // usually holds. When a JACK server answers, its device is opened
    // instead, not as a choice of the user's (nothing for the settings file).
    // Returns the setup to hand to initialise() so that it keeps that device
    // rather than opening it again, or nothing to leave the framework's order.
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> openJackWhenAServerAnswers (juce::AudioDeviceManager&);
}
