// The real application on a JACK server: another program's JACK MIDI output,
// connected to the application's MIDI input port as in a patch bay, plays the
// synth in the same cycle, each note from its own frame. The synth is one
// that answers a note with a constant level from the note's exact frame.
#include "support/AppUnderTest.h"
#include "support/JackCycleRecorder.h"
#include "support/JackNoteSender.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sorvenax;

namespace
{
    // The first frame from which the samples keep a level, or -1.
    int firstFrameAt (const std::vector<float>& samples, int from, float level)
    {
        for (int i = from; i < (int) samples.size(); ++i)
            if (std::abs (samples[(size_t) i] - level) < 1.0e-4f)
                return i;

        return -1;
    }
}

TEST (JackMidiInput, NotesFromAnotherClientSoundAtTheirOwnFramesOfTheCycle)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("frame-exact-notes"));
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    JackCycleRecorder recorder (jack.getName());
    JackNoteSender sender (jack.getName());
    ASSERT_TRUE (recorder.isActive() && sender.isActive());

    // Joining the server can take a while when many clients start at once.
    ASSERT_TRUE (waitUntil ([&] { return recorder.connectFrom ("SorvenaX:out_1"); }, 60000)) << app.getOutput();
    ASSERT_TRUE (sender.connectTo ("SorvenaX:midi_in")) << "no MIDI input port";

    // Each connection change restarts the device's callback: let them settle.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));

    constexpr int firstFrame = 100, secondFrame = 300;
    constexpr float firstLevel = 100.0f / 254.0f, bothLevels = (100.0f + 127.0f) / 254.0f;
    recorder.arm();
    ASSERT_EQ (sender.sendInOneCycle ({ { firstFrame, { 0x90, 60, 100 } }, { secondFrame, { 0x90, 64, 127 } } }), 2);
    ASSERT_TRUE (waitUntil ([&] { return recorder.hasRecorded(); }, 10000)) << "no sound came\n" << app.getOutput();

    const auto cycle = recorder.getRecording();
    ASSERT_EQ (cycle.size(), 512u);
    EXPECT_EQ (firstFrameAt (cycle, 0, 0.0f), 0);
    EXPECT_EQ (firstFrameAt (cycle, 0, firstLevel), firstFrame);
    EXPECT_EQ (firstFrameAt (cycle, 0, bothLevels), secondFrame);
    EXPECT_EQ (firstFrameAt (cycle, firstFrame, 0.0f), -1) << "silent again after the first note";
    EXPECT_FLOAT_EQ (cycle[(size_t) secondFrame - 1], firstLevel);
    EXPECT_FLOAT_EQ (cycle.back(), bothLevels);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
