// Instructions per device block through the application's chain and through
// the bare player, for valgrind --tool=callgrind --collect-atstart=no.
// Every scenario dumps two profiles named "<path> <scenario> <blocks>":
// scripts/bench reads their totals.

#include "AudioPathRigs.h"
#include "BenchSynth.h"

#include <valgrind/callgrind.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace sorvenax;

namespace
{
    constexpr int measuredBlocks = 200;

    void profile (AudioPathRig& rig, const char* path, const char* scenario, int deviceBlock)
    {
        for (int i = 0; i < 50; ++i)
            rig.processDeviceBlock (deviceBlock);

        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;

        for (int i = 0; i < measuredBlocks; ++i)
            rig.processDeviceBlock (deviceBlock);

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
    return 0;
}
