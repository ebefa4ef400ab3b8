// How much of one core the stand-in synth needs for a number of held voices
// with all four layers on, at 44100 Hz in 512-sample blocks.

#include "BenchSynth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace sorvenax;

namespace
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 44100.0;
    constexpr int voicesPerInstance = 16;

    // More voices than one instance plays are spread over several instances
    // rendered one after the other on the same thread.
    void synthVoices (benchmark::State& state)
    {
        const int numVoices = (int) state.range (0);
        const int numInstances = juce::jmax (1, (numVoices + voicesPerInstance - 1) / voicesPerInstance);

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> synths;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer noMidi;

        for (int i = 0; i < numInstances; ++i)
        {
            auto synth = BenchSynth::createInstance();

            if (synth == nullptr)
            {
                state.SkipWithError ("Could not create an instance of the synth");
                return;
            }

            synth->prepareToPlay (sampleRate, blockSize);
            BenchSynth::enableAllLayers (*synth);

            auto notes = BenchSynth::heldNotes (juce::jmin (voicesPerInstance, numVoices - i * voicesPerInstance));
            synth->processBlock (buffer, notes);

            for (int b = 0; b < 20; ++b)
                synth->processBlock (buffer, noMidi);

            synths.push_back (std::move (synth));
        }

        // The median block: a block during which the thread was preempted
        // says nothing about the synth.
        using Clock = std::chrono::steady_clock;
        std::vector<double> blockSeconds;
        blockSeconds.reserve (1 << 16);

        for (auto _ : state)
        {
            const auto start = Clock::now();

            for (auto& synth : synths)
                synth->processBlock (buffer, noMidi);

            if (blockSeconds.size() < blockSeconds.capacity())
                blockSeconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());
        }

        const auto middle = blockSeconds.begin() + (std::ptrdiff_t) (blockSeconds.size() / 2);
        std::nth_element (blockSeconds.begin(), middle, blockSeconds.end());

        const double realTimeSeconds = blockSize / sampleRate;
        const double fractionOfRealTime = blockSeconds.empty() ? 0.0 : *middle / realTimeSeconds;

        state.counters["realtime_pct"] = 100.0 * fractionOfRealTime;
        state.counters["voices_per_core"] = fractionOfRealTime > 0.0 ? numVoices / fractionOfRealTime : 0.0;
        state.counters["rms"] = buffer.getRMSLevel (0, 0, blockSize);

        for (auto& synth : synths)
            synth->releaseResources();
    }
}

BENCHMARK (synthVoices)->Arg (0)->Arg (1)->Arg (8)->Arg (16)->Arg (64)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
