// The cost, on the message thread, of one running save of the synth's state:
// the state asked for, encoded, set, and the settings file written (read and
// merged with what is on disk, written to a temporary file, synced, renamed).
// For the stand-in synth and for a fixture whose state is 1 MB. Also the
// ten-second comparison that finds changes nobody reported.
#include "BenchSynth.h"
#include "standalone/settings/SettingsFileOptions.h"
#include "standalone/settings/SettingsFileSaver.h"
#include "support/QuietProcessor.h"

#include <benchmark/benchmark.h>

using namespace sorvenax;

namespace
{
    // A synth whose state is a megabyte of sample-like data.
    struct MegabyteStateSynth : QuietProcessor<juce::AudioProcessor>
    {
        MegabyteStateSynth() : state (1 << 20)   { juce::Random (7).fillBitsRandomly (state.getData(), state.getSize()); }

        const juce::String getName() const override                         { return "1 MB state"; }
        void getStateInformation (juce::MemoryBlock& block) override        { block = state; }

        void change (int i)   { static_cast<juce::uint8*> (state.getData())[(size_t) i % state.getSize()] ^= 0xff; }

        juce::MemoryBlock state;
    };

    struct SettingsInTempFolder
    {
        SettingsInTempFolder()
        {
            folder.createDirectory();
            settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("SorvenaX.settings"), options);
            saver = std::make_unique<sorvenax::SettingsFileSaver> (*settings, options, 3000);

            // What a real file holds besides the state.
            settings->setValue ("audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>");
            settings->setValue ("shouldMuteInput", "1");
            settings->setValue ("windowX", "290");
            settings->setValue ("windowY", "150");
            saver->saveIfNeeded();
        }

        ~SettingsInTempFolder()
        {
            saver.reset();
            settings.reset();
            folder.deleteRecursively();
        }

        void saveState (juce::AudioProcessor& synth)
        {
            juce::MemoryBlock data;
            synth.getStateInformation (data);
            settings->setValue ("filterState", data.toBase64Encoding());
            saver->saveIfNeeded();
        }

        const juce::PropertiesFile::Options options = sorvenax::settingsFileOptions ("SorvenaX");
        juce::File folder { juce::File::createTempFile ("sorvenax-bench-saves") };
        std::unique_ptr<juce::PropertiesFile> settings;
        std::unique_ptr<sorvenax::SettingsFileSaver> saver;
    };

    void BM_RunningSave_StandInSynth (benchmark::State& state)
    {
        BenchSynth::installInTempFolder();
        auto synth = BenchSynth::createInstance();
        SettingsInTempFolder file;
        auto* parameter = synth->getParameters()[0];
        int i = 0;

        for (auto _ : state)
        {
            parameter->setValue ((float) (++i % 100) / 100.0f);
            file.saveState (*synth);
        }

        state.counters["fileBytes"] = (double) file.settings->getFile().getSize();
    }

    void BM_RunningSave_MegabyteState (benchmark::State& state)
    {
        MegabyteStateSynth synth;
        SettingsInTempFolder file;
        int i = 0;

        for (auto _ : state)
        {
            synth.change (++i);
            file.saveState (synth);
        }

        state.counters["fileBytes"] = (double) file.settings->getFile().getSize();
    }

    // The periodic comparison when nothing changed: the state asked for and
    // compared, nothing written.
    template <typename MakeSynth>
    void comparison (benchmark::State& state, MakeSynth makeSynth)
    {
        auto synth = makeSynth();
        juce::MemoryBlock last;
        synth->getStateInformation (last);

        for (auto _ : state)
        {
            juce::MemoryBlock now;
            synth->getStateInformation (now);
            benchmark::DoNotOptimize (now == last);
        }
    }

    void BM_PeriodicComparison_StandInSynth (benchmark::State& state)
    {
        BenchSynth::installInTempFolder();
        comparison (state, [] { return BenchSynth::createInstance(); });
    }

    void BM_PeriodicComparison_MegabyteState (benchmark::State& state)
    {
        comparison (state, [] { return std::make_unique<MegabyteStateSynth>(); });
    }
}

BENCHMARK (BM_RunningSave_StandInSynth)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_RunningSave_MegabyteState)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_PeriodicComparison_StandInSynth)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PeriodicComparison_MegabyteState)->Unit (benchmark::kMicrosecond);
