#include "JackFirstOnFirstStart.h"

using namespace juce;

namespace sorvenax
{

std::optional<AudioDeviceManager::AudioDeviceSetup> openJackWhenAServerAnswers (AudioDeviceManager& deviceManager)
{
    static const String jack ("JACK");

    // The scan asks a helper process (JackPortScan): with no server it lists nothing.
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != jack || type->getDeviceNames (false).isEmpty())
            continue;

        // Nothing is open yet, so the switch waits for no device to close.
        deviceManager.setCurrentAudioDeviceType (jack, false);

        if (deviceManager.getCurrentAudioDevice() == nullptr)
            return std::nullopt;

        return deviceManager.getAudioDeviceSetup();
    }

    return std::nullopt;
}

} // namespace sorvenax
