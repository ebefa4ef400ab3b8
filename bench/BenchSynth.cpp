/*
 * Gives the benchmark programs one way to find, load and set up the synth. An instance has to be
 * prepared by its caller before startHeldNotes(), which renders at once. The private home and the
 * temp folder are function-local statics: made at the first call, kept until the program exits.
 */
#include "BenchSynth.h"
#include "support/PrivateHome.h"
#include "support/SynthFixture.h"

#include <cstdlib>

namespace sorvenax
{

namespace BenchSynth
{

void prepareProcessEnvironment()
{
    setenv ("JACK_NO_START_SERVER", "1", 1);

    static const PrivateHome home;
}

juce::File installInTempFolder()
{
    static const ScopedSynthLocation location;
    return location.getFolder();
}

std::unique_ptr<juce::AudioPluginInstance> createInstance()
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VSTPluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;
    juce::KnownPluginList known;
    known.scanAndAddFile (SynthFixture::builtVst2File().getFullPathName(), true, types, *formats.getFormat (0));

    // A null result means the scan found no synth; callers have to check for it.
    if (types.isEmpty())
        return {};

    juce::String error;
    return formats.createPluginInstance (*types[0], 44100.0, 512, error);
}

void enableAllLayers (juce::AudioProcessor& synth)
{
    for (int layer = 1; layer <= 4; ++layer)
    {
        const auto name = "L" + juce::String (layer) + " Enabled";
        bool found = false;

        for (auto* parameter : synth.getParameters())
        {
            if (parameter->getName (64) == name)
            {
                parameter->setValue (1.0f);
                found = true;
            }
        }

        // Ends the program, as a layer left off would make the synth cheaper without anyone
        // noticing.
        if (! found)
        {
            std::fprintf (stderr, "No parameter \"%s\" in the synth\n", name.toRawUTF8());
            std::abort();
        }
    }
}

// Distinct notes, so that every note takes a voice of its own.
static int noteForVoice (int voice)   { return 36 + 3 * (voice % 30); }

// Voices 0, 1 and 29 get notes 36, 39 and 123; voice 30 would get 36 again, so the notes differ
// for up to 30 voices.
juce::MidiBuffer heldNotes (int numVoices)
{
    juce::MidiBuffer midi;

    for (int v = 0; v < numVoices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, noteForVoice (v), (juce::uint8) 100), 0);

    return midi;
}

void startHeldNotes (juce::AudioProcessor& synth, int numVoices)
{
    juce::AudioBuffer<float> scratch (2, 512);
    auto notes = heldNotes (numVoices);
    synth.processBlock (scratch, notes);
}

} // namespace BenchSynth

} // namespace sorvenax
