// The periodic comparison of the synth's state goes by what could have
// changed it unreported: nothing, and the synth is never asked; MIDI (noted
// on another thread, as the audio thread does) or input at its editor (on
// the message thread), and the next comparison asks, once.
#include "standalone/settings/PluginStateWatcher.h"
#include "support/QuietProcessor.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sorvenax;

namespace
{
    constexpr int comparisonMs = PluginStateWatcher::reportCheckIntervalMs * PluginStateWatcher::comparisonIntervalTicks;

    struct Silent : QuietProcessor<juce::AudioProcessor>
    {
        Silent() : QuietProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())) {}
    };
}

TEST (StateWatcherActivity, NothingReachingTheSynthMeansNoComparisonAndEitherActivityBringsOne)
{
    Silent processor;
    SynthActivity activity;
    int comparisons = 0;
    PluginStateWatcher watcher ([&] { ++comparisons; });
    watcher.watch (&processor, &activity);

    pumpMessages (comparisonMs + 1500);
    EXPECT_EQ (comparisons, 0) << "asked for its state with nothing reaching it";

    std::thread audioThread ([&] { activity.noteMidi(); });
    audioThread.join();
    EXPECT_TRUE (pumpUntil ([&] { return comparisons == 1; }, comparisonMs + 2000)) << "MIDI brought no comparison";

    activity.noteEditorInput();
    activity.noteEditorInput();
    EXPECT_TRUE (pumpUntil ([&] { return comparisons == 2; }, comparisonMs + 2000)) << "input at the editor brought no comparison";

    pumpMessages (comparisonMs + 1500);
    EXPECT_EQ (comparisons, 2) << "asked again with nothing reaching the synth";
}

// Where nothing tells what reaches the processor, it is compared as before.
TEST (StateWatcherActivity, WithoutActivityToGoByTheComparisonKeepsItsPeriod)
{
    Silent processor;
    int comparisons = 0;
    PluginStateWatcher watcher ([&] { ++comparisons; });
    watcher.watch (&processor);

    EXPECT_TRUE (pumpUntil ([&] { return comparisons == 1; }, comparisonMs + 2000));
}
