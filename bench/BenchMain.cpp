#include "BenchSynth.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace sorvenax;

int main (int argc, char** argv)
{
    BenchSynth::prepareProcessEnvironment();

    // No application object: plain programs would otherwise die on the
    // first X error.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
