// A gesture begun on a forwarding parameter while the synth reports a change
// of the same parameter from its own thread. Each side holds one parameter's
// listener lock; neither may then wait for the other's.
#include "wrapper/PluginProcessor.h"
#include "support/SynthFixture.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace sorvenax;

namespace
{
    struct GestureCounter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override   { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override     { ++ends; }

        std::atomic<int> begins { 0 }, ends { 0 };
    };
}

TEST (ForwardingParameterLocks, GestureAndHostedChangeOnTwoThreadsFinish)
{
    auto instance = SynthFixture::createVst2Instance();
    ASSERT_NE (instance, nullptr);
    WrapperProcessor wrapper (std::move (instance));

    auto* forwarding = wrapper.getParameters()[0];
    auto* hosted = wrapper.getHostedInstance()->getParameters()[0];
    ASSERT_NE (forwarding, nullptr);
    ASSERT_NE (hosted, nullptr);

    // Registered through the wrapper, so it listens to the synth.
    GestureCounter onSynth;
    wrapper.addListener (&onSynth);

    constexpr int rounds = 20000;
    juce::WaitableEvent gesturesDone, changesDone;

    // What the generic editor does with a slider.
    std::thread gestures ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            forwarding->beginChangeGesture();
            forwarding->endChangeGesture();
        }

        gesturesDone.signal();
    });

    // What the framework's VST 2 host does for audioMasterAutomate, on the
    // thread the plug-in sends it from.
    std::thread changes ([&]
    {
        for (int i = 0; i < rounds; ++i)
            hosted->sendValueChangedMessageToListeners ((float) (i % 2));

        changesDone.signal();
    });

    if (! (gesturesDone.wait (60000) && changesDone.wait (60000)))
    {
        // Two deadlocked threads can be neither joined nor left behind.
        std::fprintf (stderr, "The gesture and the hosted change deadlocked\n");
        std::fflush (stderr);
        std::_Exit (EXIT_FAILURE);
    }

    gestures.join();
    changes.join();

    // Every gesture still reaches the synth's side, once.
    pumpUntil ([&] { return onSynth.ends >= rounds; }, 2000);

    EXPECT_EQ (onSynth.begins, rounds);
    EXPECT_EQ (onSynth.ends, rounds);
    wrapper.removeListener (&onSynth);
}
