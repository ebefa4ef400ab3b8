// The stand-in synth's own copy of the framework wakes nobody while its
// editor idles: its VST 2 client's housekeeping runs only while there is a
// chore (a state handed to the host, freed a while later), and its timer
// thread sleeps once no timer is left.
#include "support/SynthFixture.h"
#include "support/ThreadSwitches.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    long long timerThreadWakeUpsIn (int ms)
    {
        const auto before = voluntarySwitchesOfThreadsNamed ("JUCE Timer");
        pumpMessages (ms);
        return voluntarySwitchesOfThreadsNamed ("JUCE Timer") - before;
    }
}

TEST (StandInIdle, ItsEditorShownNoTimerOfItsOwnWakesAndAfterAStateFetchNoneAgain)
{
    auto instance = SynthFixture::createVst2Instance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }, 10000));
    pumpMessages (1000);

    // The timer of before fired four times a second, each a wake-up when due
    // and one when its call came: 24 to 26 in 2 s. A one-shot of the
    // framework's on the host's side can still come by.
    constexpr long long aStrayOneShotOrTwo = 4;
    EXPECT_LE (timerThreadWakeUpsIn (2000), aStrayOneShotOrTwo);

    // The chunk handed over is freed 2 s later; then nothing is left to do.
    EXPECT_GT (SynthFixture::stateOf (*instance).getSize(), 0u);
    pumpMessages (3000);
    EXPECT_LE (timerThreadWakeUpsIn (2000), aStrayOneShotOrTwo);

    editor.reset();
}
