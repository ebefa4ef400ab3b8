/*
 * Loads the built synth, captures and compares its states, measures rendered sound and sets up the
 * surroundings the loader meets in a test. State texts pass through fresh instances, so a
 * comparison does not depend on a synth already in use. The two scoped classes change settings
 * outside themselves in their constructors and replace them again in their destructors, so their
 * lifetimes must enclose the loading under test.
 */
#include "SynthFixture.h"
#include "TestSynthLocation.h"

#include <optional>

namespace sorvenax
{

namespace SynthFixture
{

juce::File builtVst2File()     { return juce::File (SORVENAX_TEST_VST2_FILE); }
juce::File builtVst3Bundle()   { return juce::File (SORVENAX_TEST_VST3_BUNDLE); }

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::File& pluginFile, juce::AudioPluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginFile.getFullPathName());

    // A file in which the format finds no plug-in yields null; the error text of a failed creation
    // below is dropped.
    if (types.isEmpty())
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
}

std::unique_ptr<juce::AudioPluginInstance> createVst2Instance()
{
    juce::VSTPluginFormat format;
    return createInstance (builtVst2File(), format);
}

std::unique_ptr<juce::AudioPluginInstance> createVst3Instance()
{
    juce::VST3PluginFormat format;
    return createInstance (builtVst3Bundle(), format);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor, bool currentProgramOnly)
{
    juce::MemoryBlock block;

    if (currentProgramOnly)
        processor.getCurrentProgramStateInformation (block);
    else
        processor.getStateInformation (block);

    return block;
}

static std::unique_ptr<juce::AudioPluginInstance> createInstanceOf (Form form)
{
    return form == Form::vst3 ? createVst3Instance() : createVst2Instance();
}

// Values are read back after loading the text into a new instance. Nothing is returned when the
// synth does not load, or when the text is not base64 or decodes to no bytes.
static std::optional<std::vector<float>> parameterValuesOf (const juce::String& stateText, Form form)
{
    juce::MemoryBlock state;
    auto synth = createInstanceOf (form);

    if (synth == nullptr || ! state.fromBase64Encoding (stateText) || state.isEmpty())
        return std::nullopt;

    synth->setStateInformation (state.getData(), (int) state.getSize());

    std::vector<float> values;

    for (auto* parameter : synth->getParameters())
        values.push_back (parameter->getValue());

    return values;
}

juce::StringArray parametersThatDiffer (const juce::String& stateText, const juce::String& otherStateText, Form form)
{
    const auto values = parameterValuesOf (stateText, form);
    const auto otherValues = parameterValuesOf (otherStateText, form);
    auto synth = createInstanceOf (form);
    juce::StringArray names;

    if (synth == nullptr)
        return { "(the synth cannot be loaded)" };

    const auto& parameters = synth->getParameters();

    // The optionals are tested before they are indexed, so an unreadable state lists every name.
    // Values are compared exactly: 0.5 against 0.50001 counts as different.
    for (size_t i = 0; i < (size_t) parameters.size(); ++i)
        if (! values.has_value() || ! otherValues.has_value() || (*values)[i] != (*otherValues)[i])
            names.add (parameters[(int) i]->getName (64));

    return names;
}

float renderRms (juce::AudioProcessor& processor, juce::MidiBuffer& midi, int numBlocks, int blockSize)
{
    // The buffer has at least two channels and all of them count in the mean: a constant 0.5 on
    // one and silence on the other give sqrt (0.25 / 2), about 0.354.
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    double sumOfSquares = 0.0;
    juce::int64 count = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // Clearing hands the caller's events to the first block alone; later blocks render what
        // still sounds.
        midi.clear();

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* data = buffer.getReadPointer (ch);

            for (int i = 0; i < blockSize; ++i)
                sumOfSquares += (double) data[i] * data[i];

            count += blockSize;
        }
    }

    return count > 0 ? (float) std::sqrt (sumOfSquares / (double) count) : 0.0f;
}

juce::String aUsersSoundAsText (Form form)
{
    auto synth = createInstanceOf (form);

    if (synth == nullptr)
        return {};

    // The new value lies at least 0.3 from the default: a default of 0.5 goes to 0.2, one of 0.4
    // to 0.8. Discrete parameters are left as they are.
    for (auto* parameter : synth->getParameters())
        if (! parameter->isDiscrete())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);

    return stateOf (*synth).toBase64Encoding();
}

} // namespace SynthFixture

//==============================================================================
ScopedSynthLocation::ScopedSynthLocation (Contents contents)
    : folder (juce::File::createTempFile ("sorvenax-synth-location"))
{
    // createTempFile only picks an unused name, so the folder is made here.
    folder.createDirectory();
    const auto vst3Folder = getVst3Folder();
    vst3Folder.createDirectory();
    const auto target = folder.getChildFile ("SorvenaX.so");
    const auto vst3Target = vst3Folder.getChildFile ("SorvenaX.vst3");

    if (contents == Contents::builtVst2 || contents == Contents::bothForms)
        SynthFixture::builtVst2File().createSymbolicLink (target, true);

    if (contents == Contents::builtVst3Only || contents == Contents::bothForms)
        SynthFixture::builtVst3Bundle().createSymbolicLink (vst3Target, true);

    if (contents == Contents::notAPlugin)
        target.replaceWithText ("this is not a plug-in\n");

    if (contents == Contents::vst3NotAPlugin)
    {
        // The text file sits where a VST 3 bundle keeps its Linux binary, so the folder still has
        // a bundle's shape.
        const auto library = vst3Target.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("SorvenaX.so");
        library.getParentDirectory().createDirectory();
        library.replaceWithText ("this is not a plug-in\n");
    }

    // getFullPathName() gives no trailing slash here, and the location needs one.
    TestSynthLocation::set (folder.getFullPathName().toStdString() + "/");
    TestSynthLocation::setVst3 (vst3Folder.getFullPathName().toStdString() + "/");
}

ScopedSynthLocation::~ScopedSynthLocation()
{
    // The location does not go back to an earlier value, so a nested object would leave the outer
    // one without its folder.
    TestSynthLocation::set ("/nonexistent-sorvenax-test-location/");
    TestSynthLocation::setVst3 ("/nonexistent-sorvenax-test-location/");
    // Links are not followed, so the built plug-ins they point to survive.
    folder.deleteRecursively (false);
}

//==============================================================================
ScopedAlertRecorder::ScopedAlertRecorder()
{
    // The presenter holds this object's address, so the destructor has to remove it.
    setAlertPresenterForTesting ([this] (const juce::String& title, const juce::String& message)
    {
        alerts.push_back ({ title, message });
    });
}

ScopedAlertRecorder::~ScopedAlertRecorder()
{
    setAlertPresenterForTesting (nullptr);
}

} // namespace sorvenax
