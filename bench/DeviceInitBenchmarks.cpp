// What opening the devices costs at start-up, a step the application takes
// and the bare start-up program does not: AudioDeviceManager::initialise
// with 0 inputs and 2 outputs, as the holder calls it without saved setup.

#include <benchmark/benchmark.h>

#include <juce_audio_devices/juce_audio_devices.h>


namespace
{
    void deviceManagerInitialise (benchmark::State& state)
    {
        for (auto _ : state)
        {
            juce::AudioDeviceManager deviceManager;
            benchmark::DoNotOptimize (deviceManager.initialise (0, 2, nullptr, true, {}, nullptr));

            state.PauseTiming();
            deviceManager.closeAudioDevice();
            state.ResumeTiming();
        }
    }
}

BENCHMARK (deviceManagerInitialise)->Iterations (20)->Unit (benchmark::kMillisecond);
