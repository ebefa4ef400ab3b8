#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace sorvenax
{

// The built stand-in synth, set up for the benchmark programs.
namespace BenchSynth
{
    // Before anything else in main: no JACK server may be started, and
    // nothing is written into the real user's home.
    void prepareProcessEnvironment();

    // Makes a temp folder holding "SorvenaX.so" as a link to the built synth
    // and points the benchmark synth location at it. Returns the folder.
    juce::File installInTempFolder();

    // A plain VST 2 instance of the built synth at 44100 Hz / 512 samples,
    // made the way the application's loader makes one.
    std::unique_ptr<juce::AudioPluginInstance> createInstance();

    // Switches all four layers on.
    void enableAllLayers (juce::AudioProcessor& synth);

    // Note-ons for numVoices different notes, all at sample 0.
    juce::MidiBuffer heldNotes (int numVoices);

    // Renders one block with those note-ons straight into the prepared synth.
    // Not through a player's MIDI collector: that places notes by the clock,
    // and the two paths compared must play exactly the same.
    void startHeldNotes (juce::AudioProcessor& synth, int numVoices);
}

} // namespace sorvenax
