/*
 * Simulates an audio device whose callback runs inside the test's own call to process(). open()
 * trims the requested channels, settles rate and size and allocates the buffers; start() then
 * attaches a callback, and each process() call hands it one block. The device type creates such
 * devices for an AudioDeviceManager, and openScriptedDevice() carries out the whole setup through
 * the manager, as an application would.
 */
#include "ScriptedAudioDevice.h"

using namespace juce;

namespace sorvenax
{

ScriptedAudioIODevice::ScriptedAudioIODevice (const String& deviceName, const ScriptedDeviceOptions& optionsToUse)
    : AudioIODevice (deviceName, ScriptedAudioIODeviceType::typeName),
      options (optionsToUse)
{
}

ScriptedAudioIODevice::~ScriptedAudioIODevice()
{
    close();
}

static StringArray makeChannelNames (const char* prefix, int count)
{
    StringArray names;

    for (int i = 0; i < count; ++i)
        names.add (String (prefix) + " " + String (i + 1));

    return names;
}

StringArray ScriptedAudioIODevice::getOutputChannelNames()   { return makeChannelNames ("Out", options.numOutputs); }
StringArray ScriptedAudioIODevice::getInputChannelNames()    { return makeChannelNames ("In", options.numInputs); }

String ScriptedAudioIODevice::open (const BigInteger& inputChannels, const BigInteger& outputChannels,
                                    double newSampleRate, int bufferSizeSamples)
{
    close();

    activeInputs = inputChannels;
    // Drops requested channels the device does not have. With 2 inputs and bits 0 to 3 set, the
    // range starts at 2 and is 3 + 1 - 2 = 2 long. An empty set has highest bit -1, which the jmax
    // turns into a length of zero.
    activeInputs.setRange (options.numInputs, jmax (0, activeInputs.getHighestBit() + 1 - options.numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (options.numOutputs, jmax (0, activeOutputs.getHighestBit() + 1 - options.numOutputs), false);

    sampleRate = newSampleRate > 0 ? newSampleRate : 44100.0;
    bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : options.defaultBufferSize;
    opened = true;
    // Leaves room for blocks longer than the opened size: 512 gives 4096 samples, 2048 gives 8192.
    // A test that needs more calls prepareBuffers() itself before process().
    prepareBuffers (jmax (4096, bufferSize * 4));
    return {};
}

void ScriptedAudioIODevice::close()
{
    stop();
    opened = false;
}

void ScriptedAudioIODevice::start (AudioIODeviceCallback* newCallback)
{
    if (! opened || newCallback == nullptr || callback == newCallback)
        return;

    // The previous callback hears that it has stopped before the new one is told to prepare.
    stop();
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
}

void ScriptedAudioIODevice::stop()
{
    // The pointer is cleared before the callback is told, so isPlaying() is already false inside
    // audioDeviceStopped() and a nested stop() does nothing.
    if (auto* old = std::exchange (callback, nullptr))
        old->audioDeviceStopped();
}

int ScriptedAudioIODevice::getCurrentBufferSizeSamples()
{
    return options.forceReportedBufferSize ? options.reportedBufferSize : bufferSize;
}

void ScriptedAudioIODevice::prepareBuffers (int maxSamples)
{
    // At least one channel is allocated even for a device with none, so the pointer arrays are
    // never empty.
    const auto numIns  = jmax (options.numInputs, 1);
    const auto numOuts = jmax (options.numOutputs, 1);

    inputs.setSize (numIns, maxSamples);
    outputs.setSize (numOuts, maxSamples);
    inputPointers.resize (numIns);
    outputPointers.resize (numOuts);

    for (int ch = 0; ch < numIns; ++ch)
        FloatVectorOperations::fill (inputs.getWritePointer (ch), options.inputValue, maxSamples);
}

void ScriptedAudioIODevice::process (int numSamples, int numInputsToPass, int numOutputsToPass)
{
    jassert (numSamples <= inputs.getNumSamples());

    // A negative count means the active channels. An explicit one may be lower, or higher up to
    // the allocated channels.
    if (numInputsToPass < 0)   numInputsToPass  = activeInputs.countNumberOfSetBits();
    if (numOutputsToPass < 0)  numOutputsToPass = activeOutputs.countNumberOfSetBits();

    jassert (numInputsToPass <= inputPointers.size() && numOutputsToPass <= outputPointers.size());

    // prepareBuffers() only sizes the pointer arrays, so they are filled here for each block,
    // after any reallocation.
    for (int ch = 0; ch < inputPointers.size(); ++ch)
        inputPointers.set (ch, inputs.getReadPointer (ch));

    for (int ch = 0; ch < outputPointers.size(); ++ch)
    {
        // Something other than silence, so that a callback that leaves the
        // output untouched shows.
        FloatVectorOperations::fill (outputs.getWritePointer (ch), 7.0f, outputs.getNumSamples());
        outputPointers.set (ch, outputs.getWritePointer (ch));
    }

    if (callback != nullptr)
        callback->audioDeviceIOCallbackWithContext (inputPointers.getRawDataPointer(), numInputsToPass,
                                                    outputPointers.getRawDataPointer(), numOutputsToPass,
                                                    numSamples, {});
}

float ScriptedAudioIODevice::getOutputMagnitude (int numSamples) const
{
    // Takes the peak over all allocated channels, not just those passed to the callback. With two
    // outputs and one passed, the second still holds 7, so the result is at least 7.
    return outputs.getMagnitude (0, numSamples);
}

//==============================================================================
ScriptedAudioIODeviceType::ScriptedAudioIODeviceType (const ScriptedDeviceOptions& optionsToUse)
    : AudioIODeviceType (typeName),
      options (optionsToUse)
{
}

int ScriptedAudioIODeviceType::getIndexOfDevice (AudioIODevice* device, bool) const
{
    // The type has a single device, so index 0 fits any scripted one; a null or foreign device
    // gives -1.
    return dynamic_cast<ScriptedAudioIODevice*> (device) != nullptr ? 0 : -1;
}

AudioIODevice* ScriptedAudioIODeviceType::createDevice (const String& outputDeviceName, const String& inputDeviceName)
{
    // One matching name is enough, so output-only and input-only setups both work. The caller owns
    // the device returned.
    if (outputDeviceName != deviceName && inputDeviceName != deviceName)
        return nullptr;

    return new ScriptedAudioIODevice (deviceName, options);
}

//==============================================================================
ScriptedAudioIODevice* getScriptedDevice (AudioDeviceManager& manager)
{
    return dynamic_cast<ScriptedAudioIODevice*> (manager.getCurrentAudioDevice());
}

ScriptedAudioIODevice* openScriptedDevice (AudioDeviceManager& manager, const ScriptedDeviceOptions& options,
                                           int numInputChannels, int numOutputChannels, int bufferSize)
{
    manager.addAudioDeviceType (std::make_unique<ScriptedAudioIODeviceType> (options));
    manager.setCurrentAudioDeviceType (ScriptedAudioIODeviceType::typeName, true);

    AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = ScriptedAudioIODeviceType::deviceName;
    setup.inputDeviceName  = numInputChannels > 0 ? ScriptedAudioIODeviceType::deviceName : "";
    setup.sampleRate = 44100.0;
    setup.bufferSize = bufferSize;
    // While these flags are set the manager picks its default channels and ignores the ranges
    // below.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange (0, numInputChannels, true);
    setup.outputChannels.setRange (0, numOutputChannels, true);

    // The error text is not kept; if no scripted device is open afterwards, the caller gets null.
    manager.setAudioDeviceSetup (setup, true);
    return getScriptedDevice (manager);
}

} // namespace sorvenax
