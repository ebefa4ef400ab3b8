// What a patch bay shows for the real application on a JACK server.
#include "support/AppUnderTest.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (JackClientName, TheApplicationAppearsInJackAsSorvenaX)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    AppUnderTest app;
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    juce::StringArray ports;

    // Joining the server can take a while when many clients start at once.
    const auto joined = waitUntil ([&]
    {
        ports.clear();

        if (auto listing = SpawnedProcess::run ({ "jack_lsp", "-s", juce::String (jack.getName()) }))
            ports.addLines (*listing);

        ports.trim();
        ports.removeEmptyStrings();

        for (int i = ports.size(); --i >= 0;)
            if (ports[i].startsWith ("system:"))
                ports.remove (i);

        return ! ports.isEmpty();
    }, 60000);

    ASSERT_TRUE (joined) << app.getOutput();
    EXPECT_EQ (ports, juce::StringArray ({ "SorvenaX:out_1", "SorvenaX:out_2", "SorvenaX:midi_in" }));

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
