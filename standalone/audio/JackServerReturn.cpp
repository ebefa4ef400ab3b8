/*
 * Follows the device problem value and polls for a JACK server only while JACK is the current type
 * and a problem is reported. startWatching() and later changes of the value lead to lookAgain(),
 * which notes the setup while JACK plays and otherwise starts or stops the timer. The timer
 * callback scans and, once a server lists ports, closes the device and opens it again.
 */
#include "JackServerReturn.h"

using namespace juce;

namespace sorvenax
{

namespace
{
    const String jackTypeName ("JACK");

    // The scan asks a helper process for the ports (JackPortScan); with no
    // server it finds nothing and nobody sees it.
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

    // Reads the names found by the last scan, so scannedJackType() has to come first. Either
    // direction is enough.
    bool serverAnswered (const AudioIODeviceType& jack)
    {
        return ! jack.getDeviceNames (false).isEmpty() || ! jack.getDeviceNames (true).isEmpty();
    }
}

JackServerReturn::JackServerReturn (AudioDeviceManager& manager, Value& deviceProblem)
    : deviceManager (manager)
{
    problem.referTo (deviceProblem);
    problem.addListener (this);
}

JackServerReturn::~JackServerReturn()
{
    problem.removeListener (this);
    stopTimer();
}

bool JackServerReturn::noServerForStoredJackSetup (AudioDeviceManager& manager, const XmlElement* storedSetup)
{
    if (storedSetup == nullptr || storedSetup->getStringAttribute ("deviceType") != jackTypeName)
        return false;

    auto* jack = scannedJackType (manager);
    return jack != nullptr && ! serverAnswered (*jack);
}

void JackServerReturn::startWatching (int numInputChannels, int numOutputChannels)
{
    numInputs = numInputChannels;
    numOutputs = numOutputChannels;
    watching = true;
    // The listener hears only of changes, so a problem that is already there has to be looked at
    // now.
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
        // Noted on each look while JACK plays, so a reopening returns to the setup that last
        // worked.
        lastPlayingSetup = deviceManager.getAudioDeviceSetup();
        stopTimer();
        return;
    }

    const bool waitsForJack = problem.toString().isNotEmpty() && deviceManager.getCurrentAudioDeviceType() == jackTypeName;

    // A running timer is left alone: starting it again would restart its countdown, and frequent
    // changes could put off the look.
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

    // The timer keeps running, so the next look follows by itself.
    if (jack == nullptr || ! serverAnswered (*jack))
        return;

    // With a device still held, the manager would take an equal setup as nothing to change and
    // return.
    deviceManager.closeAudioDevice();

    // Without a setup that has played since watching began, the manager's own stored state is
    // used, with the channel counts from startWatching().
    if (lastPlayingSetup.has_value())
        deviceManager.setAudioDeviceSetup (*lastPlayingSetup, false);
    else if (const auto chosen = deviceManager.createStateXml())
        deviceManager.initialise (numInputs, numOutputs, chosen.get(), true);
}

} // namespace sorvenax
