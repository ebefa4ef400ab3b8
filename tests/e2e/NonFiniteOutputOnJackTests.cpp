// The real application on a JACK server with a synth that renders NaN and
// infinity in every second block: what arrives at the ports is the synth's
// tone from the other blocks and silence, never a non-finite sample.
#include "support/AppUnderTest.h"
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (NonFiniteOutputOnJack, NoNaNOrInfinityReachesTheDevice)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("non-finite-output"));
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    JackPortMonitor monitor (jack.getName(), 2);
    ASSERT_TRUE (monitor.isActive());

    // Joining the server can take a while when many clients start at once.
    ASSERT_TRUE (waitUntil ([&] { return monitor.connectFrom ("SorvenaX:out_1", 0); }, 60000)) << app.getOutput();
    ASSERT_TRUE (monitor.connectFrom ("SorvenaX:out_2", 1));

    // Three seconds of the device's output: about 260 blocks, half of them
    // rendered with a NaN or an infinity in them.
    monitor.restartMeasurement();
    ASSERT_TRUE (waitUntil ([&] { return monitor.getFramesMeasured() >= 3 * 44100; }, 30000))
        << monitor.getFramesMeasured() << " frames measured";

    EXPECT_EQ (monitor.getNonFiniteSamples(), 0);
    EXPECT_NEAR (monitor.getPeak(), 0.1f, 0.02f) << "the tone of the clean blocks";

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
