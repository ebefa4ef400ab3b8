// The real application on a JACK server with a synth that has one output
// channel: its tone comes out of both of the device's outputs, as a person
// with two speakers would expect.
#include "support/AppUnderTest.h"
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (MonoSynthOnJack, ItsOneChannelIsHeardOnBothOutputs)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("mono-output"));
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    JackPortMonitor monitor (jack.getName(), 2);
    ASSERT_TRUE (monitor.isActive());

    // Joining the server can take a while when many clients start at once.
    ASSERT_TRUE (waitUntil ([&] { return monitor.connectFrom ("SorvenaX:out_1", 0); }, 60000)) << app.getOutput();
    ASSERT_TRUE (monitor.connectFrom ("SorvenaX:out_2", 1));

    monitor.restartMeasurement();
    ASSERT_TRUE (waitUntil ([&] { return monitor.getFramesMeasured() >= 2 * 44100; }, 30000))
        << monitor.getFramesMeasured() << " frames measured";

    // The synth's tone (0.2 x its level parameter at 0.5) on each port.
    EXPECT_NEAR (monitor.getPeak (0), 0.1f, 0.02f) << "left";
    EXPECT_NEAR (monitor.getPeak (1), 0.1f, 0.02f) << "right";

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
