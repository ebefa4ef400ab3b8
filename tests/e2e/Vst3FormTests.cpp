// The real application with the synth installed in its VST 3 form only, in
// the folder of its own where Linux keeps VST 3 bundles (/usr/lib/vst3 when
// installed): it starts without an alert, plays the stored sound, and its
// editor and the close button work as with the VST 2 form.
#include "support/AppUnderTest.h"
#include "support/OptionsMenuClicks.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;

    // The synth's "Volume" knob, below the 26-pixel title bar, turned by a
    // drag as a person would.
    void turnTheVolumeKnob (const XvfbServer& x, juce::Rectangle<int> window)
    {
        x.click ({ window.getCentreX(), window.getY() + 13 });   // the window active first
        juce::Thread::sleep (200);
        x.drag (window.getPosition() + juce::Point<int> (58, 27 + 118), std::vector<juce::Point<int>> (20, { 0, -2 }));
    }
}

// The synth in its VST 3 form only, a sound and a window position stored by
// an earlier run, and the application started with its window settled.
class Vst3Form : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isRunning());
        ASSERT_TRUE (app.getSynthFolder().getChildFile ("SorvenaX.so").deleteFile());
        ASSERT_TRUE (SynthFixture::builtVst3Bundle().createSymbolicLink (app.getVst3Folder().getChildFile ("SorvenaX.vst3"), true));
        ASSERT_TRUE (earlierSound.isNotEmpty());

        juce::StringPairArray values;
        values.set ("filterState", earlierSound);
        values.set ("windowX", "100");
        values.set ("windowY", "80");
        app.writeSettings (values);

        ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));
        mainWindow = app.waitForMainWindow (startTimeoutMs);
        ASSERT_TRUE (mainWindow.has_value()) << app.getOutput();
        window = app.waitForSettledBounds (*mainWindow);
        ASSERT_TRUE (window.has_value()) << app.getOutput();
        juce::Thread::sleep (500);
    }

    XvfbServer x;
    AppUnderTest app;
    const juce::String earlierSound = SynthFixture::aUsersSoundAsText (SynthFixture::Form::vst3);
    std::optional<juce::String> mainWindow;
    std::optional<juce::Rectangle<int>> window;
};

TEST_F (Vst3Form, StartsWithoutAnAlertWithTheStoredSoundAndItsEditorAndTheCloseButtonWork)
{
    using Form = SynthFixture::Form;
    EXPECT_EQ (window->getPosition(), juce::Point<int> (100, 80));

    // No alert box beside the main window.
    EXPECT_EQ (app.findVisibleWindows(), juce::StringArray (*mainWindow));

    // An edit in the editor is made to the stored sound and reaches the file:
    // one parameter differs from it (a synth that had not been given the
    // stored sound would differ everywhere).
    turnTheVolumeKnob (x, *window);
    ASSERT_TRUE (waitUntil ([&] { return app.readSettings()["filterState"] != earlierSound; }, 15000)) << app.getOutput();
    const auto edited = SynthFixture::parametersThatDiffer (earlierSound, app.readSettings()["filterState"], Form::vst3);
    EXPECT_EQ (edited.joinIntoString (", "), "Master Volume");

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);

    const auto stored = app.readSettings();
    EXPECT_EQ (SynthFixture::parametersThatDiffer (earlierSound, stored["filterState"], Form::vst3), edited);
    EXPECT_EQ (stored["windowX"], "100");
}

// "Reset to default state" from the options menu with that form: a new VST 3
// instance in the same window, the stored sound forgotten, no alert.
TEST_F (Vst3Form, TheOptionsMenusResetMakesANewInstanceAndForgetsTheSound)
{
    // A click that a busy machine swallowed is made again, as a person would.
    bool resetSeen = false;

    for (int attempt = 0; attempt < 3 && ! resetSeen; ++attempt)
    {
        const auto menu = OptionsMenuClicks::open (x, app, *window);
        ASSERT_TRUE (menu.has_value()) << app.getOutput();
        juce::Thread::sleep (300);
        ASSERT_TRUE (x.click (OptionsMenuClicks::lastItemOf (*menu)));
        resetSeen = waitUntil ([&] { return ! app.readSettings().containsKey ("filterState"); }, attempt < 2 ? 6000 : 10000);
    }

    EXPECT_TRUE (resetSeen) << app.getOutput();
    juce::Thread::sleep (500);
    ASSERT_TRUE (app.isRunning()) << app.describeEnding() << app.getOutput();
    EXPECT_EQ (app.findVisibleWindows(), juce::StringArray (*mainWindow)) << app.getOutput();
    EXPECT_EQ (app.getWindowBounds (*mainWindow), window);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);
}
