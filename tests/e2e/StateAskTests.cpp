// The real application asks the synth for its state (to find changes the
// synth never reported) only after input could have reached the synth's
// editor: a press on the editor, or a key while the window has the focus.
// In front but untouched, never; a press elsewhere on the display is not the
// synth's. The synth says on its standard error each time it is asked.
#include "standalone/settings/PluginStateWatcher.h"
#include "support/AppUnderTest.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sorvenax;

namespace
{
    constexpr int comparisonMs = PluginStateWatcher::reportCheckIntervalMs * PluginStateWatcher::comparisonIntervalTicks;

    int countStateAsks (const AppUnderTest& app)
    {
        juce::StringArray lines;
        lines.addLines (app.getOutput());
        return (int) std::count (lines.begin(), lines.end(), juce::String ("state asked for"));
    }
}

TEST (StateAsks, NoneWhileNobodyTouchesTheEditorAndOneAfterAPressOrAKeyThatReachedIt)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("tells-state-asks"));
    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

    const auto id = app.waitForMainWindow (30000);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());

    // In front and untouched: the focus on the window, the pointer over the
    // editor (below the title bar), nothing pressed.
    const auto overEditor = window->getCentre().translated (0, 20);
    ASSERT_TRUE (x.run ({ "xdotool", "windowfocus", "--sync", *id }).has_value());
    ASSERT_TRUE (x.run ({ "xdotool", "mousemove", juce::String (overEditor.x), juce::String (overEditor.y) }).has_value());
    juce::Thread::sleep (3000);

    const auto atRest = countStateAsks (app);
    juce::Thread::sleep (2 * comparisonMs + 2000);
    EXPECT_EQ (countStateAsks (app), atRest) << "asked with nobody touching the editor\n" << app.getOutput();

    ASSERT_TRUE (x.click (overEditor));
    EXPECT_TRUE (waitUntil ([&] { return countStateAsks (app) > atRest; }, comparisonMs + 3000))
        << "a press on the editor brought no comparison\n" << app.getOutput();

    const auto afterPress = countStateAsks (app);
    ASSERT_TRUE (x.pressKey ("a"));
    EXPECT_TRUE (waitUntil ([&] { return countStateAsks (app) > afterPress; }, comparisonMs + 3000))
        << "a key with the window focused brought no comparison\n" << app.getOutput();

    // Beside the window, on the screen's background.
    const juce::Point<int> besideTheWindow { window->getX() > 20 ? 5 : 1275, 795 };
    ASSERT_FALSE (window->contains (besideTheWindow));
    juce::Thread::sleep (comparisonMs + 2000);
    const auto afterKey = countStateAsks (app);
    ASSERT_TRUE (x.click (besideTheWindow));
    juce::Thread::sleep (comparisonMs + 2000);
    EXPECT_EQ (countStateAsks (app), afterKey) << "a press beside the window was taken for the synth's\n" << app.getOutput();

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}
