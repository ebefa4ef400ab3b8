#include "JackServerReturn.h"

using namespace juce;

namespace sorvenax
{

namespace
{
    const String jackTypeName ("JACK");

    // The scan opens a short-lived client; with no server it finds nothing
    // and nobody sees it.
    AudioIODeviceType* scannedJackType (AudioDeviceManager& deviceManager)
    {
        for (auto* type : deviceManager.getAvailableDeviceTypes())
        {
            if (type->getTypeName() == jackTypeName)
            {
                type->scanForDevices();
                return type;
            }
        }

        return nullptr;
    }

    bool serverAnswered (const AudioIODeviceType& jack)
    {
        return ! jack.getDeviceNames (false).isEmpty() || ! jack.getDeviceNames (true).isEmpty();
    }

    // The clients a setup plays to and from are JACK's devices; a server can
    // answer before one of them is back (the backend's playback ports come
    // after its capture ports, another program starts later).
    bool listsBoth (const AudioIODeviceType& jack, const String& outputName, const String& inputName)
    {
        if (outputName.isEmpty() && inputName.isEmpty())
            return serverAnswered (jack);

        return (outputName.isEmpty() || jack.getDeviceNames (false).contains (outputName))
                 && (inputName.isEmpty() || jack.getDeviceNames (true).contains (inputName));
    }

    // Read as the device manager reads a stored setup.
    bool listsBoth (const AudioIODeviceType& jack, const XmlElement& setup)
    {
        const auto oneDevice = setup.getStringAttribute ("audioDeviceName");

        if (oneDevice.isNotEmpty())
            return listsBoth (jack, oneDevice, oneDevice);

        return listsBoth (jack, setup.getStringAttribute ("audioOutputDeviceName"), setup.getStringAttribute ("audioInputDeviceName"));
    }
}

JackServerReturn::JackServerReturn (AudioDeviceManager& manager, AudioDeviceAvailability& availability)
    : deviceManager (manager), deviceAvailability (availability)
{
    problem.referTo (availability.getProblem());
    problem.addListener (this);
}

JackServerReturn::~JackServerReturn()
{
    problem.removeListener (this);
    stopTimer();
}

bool JackServerReturn::storedJackSetupNotThereYet (AudioDeviceManager& manager, const XmlElement* storedSetup)
{
    if (storedSetup == nullptr || storedSetup->getStringAttribute ("deviceType") != jackTypeName)
        return false;

    auto* jack = scannedJackType (manager);
    return jack != nullptr && ! listsBoth (*jack, *storedSetup);
}

void JackServerReturn::startWatching (int numInputChannels, int numOutputChannels)
{
    numInputs = numInputChannels;
    numOutputs = numOutputChannels;
    watching = true;
    lookAgain();
}

bool JackServerReturn::playsOnJack() const
{
    return problem.toString().isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr
             && deviceManager.getCurrentAudioDeviceType() == jackTypeName;
}

void JackServerReturn::valueChanged (Value&)
{
    lookAgain();
}

void JackServerReturn::lookAgain()
{
    if (! watching)
        return;

    if (playsOnJack())
    {
        lastPlayingSetup = deviceManager.getAudioDeviceSetup();
        stopTimer();
        return;
    }

    const bool waitsForJack = problem.toString().isNotEmpty() && deviceManager.getCurrentAudioDeviceType() == jackTypeName;

    if (! waitsForJack)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (lookEveryMs);
}

void JackServerReturn::timerCallback()
{
    // The user may have chosen another device meanwhile, or the device plays
    // again before the news of it has come round: reopening it then would
    // drop the connections made since.
    auto* device = deviceManager.getCurrentAudioDevice();

    if (deviceManager.getCurrentAudioDeviceType() != jackTypeName || problem.toString().isEmpty()
         || (device != nullptr && device->isPlaying()))
    {
        stopTimer();
        return;
    }

    auto* jack = scannedJackType (deviceManager);

    if (jack == nullptr)
        return;

    // The setup the user chose, or the one that last played: nothing else.
    // Another device in its place would be a choice nobody made, and the
    // next look tries again.
    String error;

    if (lastPlayingSetup.has_value())
    {
        if (! listsBoth (*jack, lastPlayingSetup->outputDeviceName, lastPlayingSetup->inputDeviceName))
            return;

        deviceManager.closeAudioDevice();
        error = deviceManager.setAudioDeviceSetup (*lastPlayingSetup, false);
    }
    else if (const auto chosen = deviceManager.createStateXml())
    {
        if (! listsBoth (*jack, *chosen))
            return;

        deviceManager.closeAudioDevice();
        error = deviceManager.initialise (numInputs, numOutputs, chosen.get(), false);
    }

    if (error.isNotEmpty())
        deviceAvailability.stillCannotOpen (error);
}

} // namespace sorvenax
