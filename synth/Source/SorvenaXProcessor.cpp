/*
 * Connects the host to the synth engine. For each audio block the parameters are copied into one
 * settings snapshot, which the engine then renders from; double-precision blocks take the same
 * route through a float scratch buffer. Program changes and restored states update the current
 * program index and notify listeners, which is how an open editor learns of them. Saving and
 * loading rely on the order of getParameters(), since values are stored by position.
 */
#include "SorvenaXProcessor.h"

#include "FactoryPrograms.h"
#include "SorvenaXEditor.h"
#include "StateBlob.h"

namespace sorvenax
{

// The bus name stays short: the VST 2 wrapper copies "<bus> <channel>" with
// its terminator into the eight-byte short pin label.
SorvenaXProcessor::SorvenaXProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String SorvenaXProcessor::getName() const
{
    return JucePlugin_Name;
}

bool SorvenaXProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // An instrument: no input bus and exactly one output, mono or stereo. A disabled output has no
    // channels and is refused by the last test.
    if (! layouts.inputBuses.isEmpty() || layouts.outputBuses.size() != 1)
        return false;

    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

void SorvenaXProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Keeps the block size at 1 or more even if the host announces 0.
    const auto samplesPerBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    engine.prepare (sampleRate, samplesPerBlock);
    // Reserved here so that double-precision blocks of the announced size need no allocation on
    // the audio thread.
    doublePrecisionScratch.setSize (2, samplesPerBlock);
}

void SorvenaXProcessor::reset()
{
    engine.reset();
}

void SorvenaXProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    parameters.readInto (settings);
    engine.render (buffer, midi, settings);
}

void SorvenaXProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (2, buffer.getNumChannels());

    // Only a host that breaks its promised block size makes this allocate.
    if (doublePrecisionScratch.getNumSamples() < numSamples)
        doublePrecisionScratch.setSize (2, numSamples, false, false, true);

    // Refers to the scratch memory without copying it, cut to this block's channels and length.
    // The engine clears it before rendering, so old content does not matter.
    juce::AudioBuffer<float> block (doublePrecisionScratch.getArrayOfWritePointers(), numChannels, numSamples);

    parameters.readInto (settings);
    engine.render (block, midi, settings);

    // Silences any channels beyond the first two, which the loop below does not write.
    buffer.clear();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* source = block.getReadPointer (ch);
        auto* destination = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            destination[i] = (double) source[i];
    }
}

int SorvenaXProcessor::getNumPrograms()
{
    return FactoryPrograms::count();
}

int SorvenaXProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void SorvenaXProcessor::setCurrentProgram (int index)
{
    // An index outside the program list is ignored and leaves the current sound alone.
    if (! juce::isPositiveAndBelow (index, getNumPrograms()))
        return;

    // Stored before the notification, so a listener that asks for the current program gets the new
    // index.
    currentProgram = index;
    FactoryPrograms::apply (index, *this);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String SorvenaXProcessor::getProgramName (int index)
{
    return FactoryPrograms::name (index);
}

void SorvenaXProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateBlob blob;
    blob.program = currentProgram.load();

    for (auto* parameter : getParameters())
        blob.values.push_back (parameter->getValue());

    destData = blob.toMemory();
}

void SorvenaXProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size would turn into a huge number in the cast to size_t below.
    if (sizeInBytes <= 0)
        return;

    const auto& parameterList = getParameters();
    // The whole blob is checked before the first parameter changes, so a rejected state never
    // leaves a half-restored sound.
    const auto blob = StateBlob::fromMemory (data, (size_t) sizeInBytes, parameterList.size(), getNumPrograms());

    if (! blob.has_value())
        return;   // not ours, or damaged: keep the current sound

    for (int i = 0; i < parameterList.size(); ++i)
    {
        auto* parameter = parameterList.getUnchecked (i);
        const auto value = blob->values[(size_t) i];

        // Only values that differ are sent, which spares the host needless notifications.
        if (parameter->getValue() != value)
            parameter->setValueNotifyingHost (value);
    }

    // Only the index is stored. Applying the factory program here could overwrite the values just
    // restored. exchange() returns the old index, so listeners hear only of a real change.
    if (currentProgram.exchange (blob->program) != blob->program)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

juce::AudioProcessorEditor* SorvenaXProcessor::createEditor()
{
    // The caller takes ownership of the editor.
    return new SorvenaXEditor (*this);
}

} // namespace sorvenax

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new sorvenax::SorvenaXProcessor();
}
