// The periodic comparison of the synth's state goes by what could have
// changed it unreported: nothing, and the synth is never asked; MIDI (noted
// on another thread, as the audio thread does) or its window being the
// active one, and the next comparison asks.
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

    // While the window is the active one, every period; once more after it.
    watcher.noteWindowActive (true);
    EXPECT_TRUE (pumpUntil ([&] { return comparisons == 3; }, 2 * comparisonMs + 2000)) << "the active window brought " << comparisons;
    watcher.noteWindowActive (false);
    EXPECT_TRUE (pumpUntil ([&] { return comparisons == 4; }, comparisonMs + 2000)) << "none after the window was left";

    pumpMessages (comparisonMs + 1500);
    EXPECT_EQ (comparisons, 4) << "asked again with nobody at the window";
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
