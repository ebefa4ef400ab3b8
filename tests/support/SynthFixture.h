#pragma once

#include "wrapper/HostedSynthLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace sorvenax
{

// The stand-in synth as built in this tree, and the ways tests reach it.
namespace SynthFixture
{
    juce::File builtVst2File();
    juce::File builtVst3Bundle();

    // Creates an instance the way the loader does (44100 Hz, 512 samples).
    std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::File& pluginFile, juce::AudioPluginFormat& format);
    std::unique_ptr<juce::AudioPluginInstance> createVst2Instance();
    std::unique_ptr<juce::AudioPluginInstance> createVst3Instance();

    // What the processor gives as its state (or as its current program's).
    juce::MemoryBlock stateOf (juce::AudioProcessor& processor, bool currentProgramOnly = false);

    enum class Form { vst2, vst3 };

    // A sound a user might have stored: the synth's state in that form with
    // every continuous parameter moved off its default, as "filterState"
    // holds it (a reset would store another). Empty when the synth cannot be
    // loaded.
    juce::String aUsersSoundAsText (Form form = Form::vst2);

    // The names of the parameters whose values differ between two states as
    // "filterState" holds them (the synth's in that form); every name when
    // either state cannot be read.
    juce::StringArray parametersThatDiffer (const juce::String& stateText, const juce::String& otherStateText,
                                            Form form = Form::vst2);

    // Renders blocks of the given length, returns the RMS over all channels.
    float renderRms (juce::AudioProcessor& processor, juce::MidiBuffer& midi, int numBlocks, int blockSize = 512);
}

// Points the loader at a temporary folder for the lifetime of the object. By
// default the folder holds the built VST 2 synth as "SorvenaX.so"; its
// subfolder "vst3" is where the loader looks for the VST 3 bundle
// "SorvenaX.vst3", as it would in /usr/lib/vst3.
class ScopedSynthLocation
{
public:
    enum class Contents { builtVst2, builtVst3Only, bothForms, nothing, notAPlugin, vst3NotAPlugin };

    explicit ScopedSynthLocation (Contents contents = Contents::builtVst2);
    ~ScopedSynthLocation();

    juce::File getFolder() const       { return folder; }
    juce::File getVst3Folder() const   { return folder.getChildFile ("vst3"); }

private:
    juce::File folder;
};

// Collects the loader's alerts instead of showing modal boxes.
class ScopedAlertRecorder
{
public:
    struct Alert { juce::String title, message; };

    ScopedAlertRecorder();
    ~ScopedAlertRecorder();

    std::vector<Alert> alerts;
};

} // namespace sorvenax
