// Instructions per device block through the application's chain and through
// the bare player, for valgrind --tool=callgrind --collect-atstart=no.
// Every scenario dumps two profiles named "<path> <scenario> <blocks>":
// scripts/bench reads their totals.

#include "AudioPathRigs.h"
#include "BenchSynth.h"
#include "standalone/audio/DeviceMidiOfCycle.h"

#include <valgrind/callgrind.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace sorvenax;

namespace
{
    constexpr int measuredBlocks = 200;

    // A device block; with deviceMidi, as JACK's device hands its MIDI port's
    // events of the cycle on (an empty buffer when none came).
    void processWithDeviceMidi (AudioPathRig& rig, int deviceBlock, const juce::MidiBuffer* deviceMidi)
    {
        DeviceMidiOfCycle::publish (deviceMidi);
        rig.processDeviceBlock (deviceBlock);
        DeviceMidiOfCycle::publish (nullptr);
    }

    void profile (AudioPathRig& rig, const char* path, const char* scenario, int deviceBlock,
                  const juce::MidiBuffer* deviceMidi = nullptr)
    {
        for (int i = 0; i < 50; ++i)
            processWithDeviceMidi (rig, deviceBlock, deviceMidi);

        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;

        for (int i = 0; i < measuredBlocks; ++i)
            processWithDeviceMidi (rig, deviceBlock, deviceMidi);

        CALLGRIND_TOGGLE_COLLECT;

        const auto name = juce::String (path) + " " + scenario + " " + juce::String (measuredBlocks);
        CALLGRIND_DUMP_STATS_AT (name.toRawUTF8());
    }

    void scenario (const char* name, int numVoices, int deviceBlock)
    {
        auto chain = makeApplicationChainRig();
        auto bare = makeBarePlayerRig();
        chain->start (numVoices);
        bare->start (numVoices);

        profile (*chain, "chain", name, deviceBlock);
        profile (*bare, "bare", name, deviceBlock);
    }

    // The same silent paths with a device that has a MIDI port: no event in
    // the cycle, or 16 spread over it (a controller the synth does not use,
    // so that only the MIDI's way is measured, not notes played).
    void deviceMidiScenario (const char* name, int numEvents, int deviceBlock)
    {
        juce::MidiBuffer events;

        for (int i = 0; i < numEvents; ++i)
            events.addEvent (juce::MidiMessage::controllerEvent (1, 102, i), i * deviceBlock / juce::jmax (1, numEvents));

        auto chain = makeApplicationChainRig();
        auto bare = makeBarePlayerRig();
        chain->start (0);
        bare->start (0);

        profile (*chain, "chain", name, deviceBlock, &events);
        profile (*bare, "bare", name, deviceBlock, &events);
    }
}

int main()
{
    BenchSynth::prepareProcessEnvironment();
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;

    if (! RUNNING_ON_VALGRIND)
        std::fprintf (stderr, "Run under valgrind --tool=callgrind --collect-atstart=no; nothing is counted otherwise.\n");

    scenario ("silent_512", 0, 512);
    scenario ("voices8_512", 8, 512);
    scenario ("silent_1280_in_512_chunks", 0, 1280);
    scenario ("voices8_1280_in_512_chunks", 8, 1280);
    deviceMidiScenario ("silent_512_device_midi_0", 0, 512);
    deviceMidiScenario ("silent_512_device_midi_16", 16, 512);
    return 0;
}
