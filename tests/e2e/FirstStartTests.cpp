// What a user meets on the first start of the real application on a desktop
// without JACK: a quiet terminal, and a window that task bars and window
// switchers can name and show with the application's icon.
#include "support/AppUnderTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sorvenax;

namespace
{
    juce::String propertyOf (const XvfbServer& x, const juce::String& windowId, const juce::String& property)
    {
        return x.run ({ "xprop", "-id", windowId, property }).value_or ("").trim();
    }
}

TEST (FirstStart, WithoutJackIsQuietAndTheWindowHasTheApplicationsNameAndIcon)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;

    // A server name nobody runs: the application finds no JACK server.
    const auto noServer = "sorvenax-no-server-" + juce::String ((int) getpid());
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", noServer }, { "JACK_NO_START_SERVER", "1" } }));

    const auto window = app.waitForMainWindow (30000);
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    ASSERT_TRUE (app.waitForSettledBounds (*window).has_value());

    // The framework sets the ICCCM names, which task bars read when a window
    // has no _NET_WM_NAME.
    EXPECT_EQ (propertyOf (x, *window, "WM_NAME"), "WM_NAME(UTF8_STRING) = \"SorvenaX\"");
    EXPECT_EQ (propertyOf (x, *window, "WM_ICON_NAME"), "WM_ICON_NAME(UTF8_STRING) = \"SorvenaX\"");

    const auto icon = propertyOf (x, *window, "_NET_WM_ICON");
    EXPECT_TRUE (icon.startsWith ("_NET_WM_ICON(CARDINAL) = \tIcon (128 x 128):")) << icon.substring (0, 80);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);

    const auto output = app.getOutput();

    for (auto* jackText : { "Cannot connect to server", "jack server is not running", "JackShmReadWritePtr" })
        EXPECT_FALSE (output.contains (jackText)) << output;

    // The first save makes the settings folder, and its lock with it.
    EXPECT_FALSE (output.contains ("without a lock")) << output;
    EXPECT_TRUE (app.getSettingsFile().getSiblingFile ("SorvenaX.settings.lock").existsAsFile());
}
