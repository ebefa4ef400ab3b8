/*
 * Turns device start and stop reports, device manager changes and the first open's error into one
 * problem text and at most one console line per outage. Every route ends in update(), which
 * combines the running flag with the manager's current device. The start and stop calls only set
 * that atomic flag and post an asynchronous update. Until startWatching() has been called,
 * update() does nothing.
 */
#include "AudioDeviceAvailability.h"

#include <cstdio>

using namespace juce;

namespace sorvenax
{

namespace
{
    void tell (const String& text)
    {
        std::fprintf (stderr, "%s: %s\n", JUCEApplicationBase::getInstance() != nullptr
                                              ? JUCEApplicationBase::getInstance()->getApplicationName().toRawUTF8()
                                              : "SorvenaX",
                      text.toRawUTF8());
        std::fflush (stderr);
    }

    // The framework's texts run over several lines.
    String asOneLine (const String& text)
    {
        // A blank line between two texts joins as two spaces, which the replace reduces to one:
        // "a\n\nb" becomes "a b".
        return StringArray::fromLines (text.trim()).joinIntoString (" ").replace ("  ", " ");
    }
}

AudioDeviceAvailability::AudioDeviceAvailability (AudioDeviceManager& manager)
    : deviceManager (manager)
{
    deviceManager.addChangeListener (this);
}

AudioDeviceAvailability::~AudioDeviceAvailability()
{
    // A posted update must not arrive once this object is being destroyed.
    cancelPendingUpdate();
    deviceManager.removeChangeListener (this);
}

void AudioDeviceAvailability::startWatching (const String& openError)
{
    lastOpenError = asOneLine (openError);
    watching = true;
    update();
}

void AudioDeviceAvailability::deviceStarted() noexcept
{
    // Set before the update is posted, so that update() reads the new value.
    running.store (true);
    triggerAsyncUpdate();
}

void AudioDeviceAvailability::deviceStopped() noexcept
{
    running.store (false);
    triggerAsyncUpdate();
}

void AudioDeviceAvailability::changeListenerCallback (ChangeBroadcaster*)   { update(); }
void AudioDeviceAvailability::handleAsyncUpdate()                            { update(); }

String AudioDeviceAvailability::describeDevice() const
{
    const auto setup = deviceManager.getAudioDeviceSetup();
    auto name = setup.outputDeviceName.isNotEmpty() ? setup.outputDeviceName : setup.inputDeviceName;
    auto type = deviceManager.getCurrentAudioDeviceType();

    // A device that never opened is only in what the user chose.
    if (name.isEmpty())
    {
        if (const auto chosen = deviceManager.createStateXml())
        {
            // The first attribute with a name wins, so an output device is preferred to an input
            // one.
            for (auto* attribute : { "audioOutputDeviceName", "audioDeviceName", "audioInputDeviceName" })
                if (name.isEmpty())
                    name = chosen->getStringAttribute (attribute);

            type = chosen->getStringAttribute ("deviceType", type);
        }
    }

    if (name.isEmpty())
        return {};

    return "\"" + name + "\" (" + type + ")";
}

void AudioDeviceAvailability::update()
{
    if (! watching)
        return;

    // A device being set up stops and starts again on this thread, so a
    // stop seen here is one that lasts.
    const bool plays = deviceManager.getCurrentAudioDevice() != nullptr && running.load();

    if (plays)
    {
        // The error belongs to the first open; a later loss must not be explained by it.
        lastOpenError.clear();
        problem = String();

        // An ordinary start prints nothing; only a reported outage gets this line.
        if (toldUnavailable)
            tell ("the sound is back on the audio device " + describeDevice());

        toldUnavailable = false;
        return;
    }

    // Nothing chosen and nothing found is a quiet start, not a failure.
    const auto device = describeDevice();

    if (device.isEmpty() && lastOpenError.isEmpty())
    {
        problem = String();
        toldUnavailable = false;
        return;
    }

    problem = device.isEmpty() ? String ("No sound: the audio device could not be opened")
                               : "No sound: the audio device " + device + " is not available";

    if (! toldUnavailable)
        tell (problem.toString().fromFirstOccurrenceOf ("No sound: ", false, false)
                  + (lastOpenError.isNotEmpty() ? " (" + lastOpenError + ")" : String()));

    // Further updates in the same outage still refresh the window's text, even for another device,
    // but print nothing.
    toldUnavailable = true;
}

} // namespace sorvenax
