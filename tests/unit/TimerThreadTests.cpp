// The framework's timer thread sleeps until the first timer is due, rather
// than waking ten times a second, and a timer started while it sleeps still
// gets its whole first period.
#include "support/ThreadSwitches.h"
#include "support/Waiting.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    struct CountingTimer : public juce::Timer
    {
        ~CountingTimer() override        { stopTimer(); }
        void timerCallback() override    { ++calls; firstCallAt = firstCallAt > 0.0 ? firstCallAt : juce::Time::getMillisecondCounterHiRes(); }

        int calls = 0;
        double firstCallAt = 0.0;
    };
}

TEST (TimerThread, SleepsUntilTheFirstTimerIsDue)
{
    CountingTimer timer;
    timer.startTimer (1000);
    pumpMessages (300);

    const auto before = voluntarySwitchesOfThreadsNamed ("JUCE Timer");
    pumpMessages (3000);
    const auto woken = voluntarySwitchesOfThreadsNamed ("JUCE Timer") - before;

    EXPECT_GE (timer.calls, 2);
    // A few for each call (due, then its callback arrived); it was about 30.
    EXPECT_LE (woken, 15);
}

TEST (TimerThread, ATimerStartedWhileTheThreadSleepsGetsItsWholeFirstPeriod)
{
    // The thread sleeps towards the slow timer when the quick one starts.
    CountingTimer slow, quick;
    slow.startTimer (2000);
    pumpMessages (1500);

    const auto quickStartedAt = juce::Time::getMillisecondCounterHiRes();
    quick.startTimer (1000);
    ASSERT_TRUE (pumpUntil ([&] { return quick.calls > 0; }, 5000));
    EXPECT_GE (quick.firstCallAt - quickStartedAt, 900.0);

    // With no timer at all, it sleeps for good until one starts, while the
    // messages it would post are handled at once.
    slow.stopTimer();
    quick.stopTimer();
    pumpMessages (300);
    const auto before = voluntarySwitchesOfThreadsNamed ("JUCE Timer");
    pumpMessages (1500);
    EXPECT_LE (voluntarySwitchesOfThreadsNamed ("JUCE Timer") - before, 1) << "it kept waking with no timer";

    CountingTimer later;
    const auto laterStartedAt = juce::Time::getMillisecondCounterHiRes();
    later.startTimer (500);
    ASSERT_TRUE (pumpUntil ([&] { return later.calls > 0; }, 5000)) << "a timer started while the thread slept never came";
    EXPECT_GE (later.firstCallAt - laterStartedAt, 450.0);
}
