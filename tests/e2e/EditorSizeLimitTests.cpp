// Synth editors larger than the screen, and size requests no screen can show,
// in the real application on a 1280 x 800 screen: the window never grows past
// the screen, its title bar with its buttons stays where the mouse reaches it,
// and requests that a screen can hold keep working.
#include "support/AppUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;
    const juce::Rectangle<int> screen { 0, 0, 1280, 800 };

    struct EditorTooLarge
    {
        const char* variant;
        int editorWidth, editorHeight;
    };

    std::ostream& operator<< (std::ostream& s, const EditorTooLarge& c)   { return s << c.variant; }

    class EditorLargerThanTheScreen : public ::testing::TestWithParam<EditorTooLarge> {};
}

// The window fills the screen, no more; the close button still ends the
// application (the helper clicks it where the window says it is).
TEST_P (EditorLargerThanTheScreen, GivesAWindowNoLargerThanTheScreenThatClosesWithItsButton)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth (GetParam().variant));
    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << "no window came up\n" << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());

    EXPECT_TRUE (screen.contains (*window)) << window->toString();
    EXPECT_EQ (window->getWidth(), screen.getWidth());
    EXPECT_EQ (window->getHeight(), screen.getHeight());

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P (FaultSynths, EditorLargerThanTheScreen,
                          ::testing::Values (EditorTooLarge { "big-editor", 2400, 1600 },
                                             EditorTooLarge { "huge-editor", 30000, 30000 }),
                          [] (const auto& testInfo) { return juce::String (testInfo.param.variant).replaceCharacter ('-', '_').toStdString(); });

// The synth asks, a few seconds apart, for 30000 x 30000, 1000 x 600,
// 1280 x 800 and 2400 x 1600 (telling on its standard error first).
TEST (EditorSizeRequest, SizesNoScreenCanShowAreRefusedAndTheOthersStillApply)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("size-requests"));
    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << "no window came up\n" << app.getOutput();
    const auto opened = app.waitForSettledBounds (*id);
    ASSERT_TRUE (opened.has_value());
    const auto frame = juce::Point<int> (opened->getWidth() - 400, opened->getHeight() - 300);

    const auto waitForRequest = [&] (const char* size)
    {
        return waitUntil ([&] { return app.getOutput().contains (juce::String ("size request ") + size); }, 30000);
    };

    // Past the editor's once-a-second size check.
    const auto boundsAfterATick = [&]
    {
        juce::Thread::sleep (2500);
        return app.waitForSettledBounds (*id);
    };

    {
        SCOPED_TRACE ("30000 x 30000: refused");
        ASSERT_TRUE (waitForRequest ("30000 x 30000"));
        EXPECT_EQ (boundsAfterATick(), opened);
    }

    std::optional<juce::Rectangle<int>> bounds;

    {
        SCOPED_TRACE ("1000 x 600: applied exactly, on the screen");
        ASSERT_TRUE (waitForRequest ("1000 x 600"));
        bounds = boundsAfterATick();
        ASSERT_TRUE (bounds.has_value());
        EXPECT_EQ (bounds->getWidth(), 1000 + frame.x);
        EXPECT_EQ (bounds->getHeight(), 600 + frame.y);
        EXPECT_TRUE (screen.contains (*bounds)) << bounds->toString();
    }

    {
        SCOPED_TRACE ("1280 x 800: applied, the window filling the screen");
        ASSERT_TRUE (waitForRequest ("1280 x 800"));
        bounds = boundsAfterATick();
        ASSERT_TRUE (bounds.has_value());
        EXPECT_EQ (*bounds, screen);
    }

    {
        SCOPED_TRACE ("2400 x 1600: refused");
        ASSERT_TRUE (waitForRequest ("2400 x 1600"));
        EXPECT_EQ (boundsAfterATick(), bounds);
    }

    ASSERT_TRUE (app.isRunning()) << app.getOutput();
    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
