// The real application on an X server of its own, driven with the mouse and
// the keyboard the way a person would: the first start, the options menu,
// "Reset to default state", the close button and what ends up in the
// settings file.
#include "support/AppUnderTest.h"
#include "support/JackServer.h"
#include "support/OptionsMenuClicks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

using namespace sorvenax;

using juce::Rectangle;

namespace
{
    constexpr int startTimeoutMs = 30000;

    // Read from the look and feel of the test's own process, not from the application, so it
    // matches only while both use the same colour.
    juce::Colour windowBackground()
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    }

    // Kept when $SORVENAX_SCREENSHOT_DIR names a folder, to look at afterwards.
    juce::File screenshotFile (const juce::String& name)
    {
        // The folder has to be an absolute path, as juce::File expects.
        const auto dir = juce::SystemStats::getEnvironmentVariable ("SORVENAX_SCREENSHOT_DIR", {});
        return dir.isNotEmpty() ? juce::File (dir).getChildFile (name + ".png") : juce::File();
    }

    // Drawn content: mostly not the window's background, and many colours.
    bool looksDrawn (const juce::Image& screen, Rectangle<int> area)
    {
        if (! screen.isValid() || area.isEmpty())
            return false;

        const auto background = windowBackground().getARGB();
        int notBackground = 0, total = 0;
        std::set<juce::uint32> colours;

        // Every third pixel in both directions is enough: a 90 x 60 area gives 30 x 20 = 600
        // samples, of which more than 300 must differ from the background, in at least 21 colours.
        for (int y = area.getY(); y < area.getBottom(); y += 3)
            for (int x = area.getX(); x < area.getRight(); x += 3)
            {
                const auto pixel = screen.getPixelAt (x, y).getARGB();
                colours.insert (pixel);
                notBackground += pixel != background ? 1 : 0;
                ++total;
            }

        return notBackground * 2 > total && colours.size() > 20;
    }

    // True when more than a twentieth of the pixels changed, so that a few stray ones do not
    // count. In a 16 x 16 area of 256 pixels, 12 changed ones give 240 and are too few, while 13
    // give 260 and are enough.
    bool differs (const juce::Image& a, const juce::Image& b, Rectangle<int> area)
    {
        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return changed * 20 > area.getWidth() * area.getHeight();
    }

    // The ports on the server without its own four system ports, so what remains belongs to
    // clients. A listing that fails gives an empty list, which the waiting tests take as "not
    // there yet" and ask again.
    juce::StringArray jackPortsOf (const JackServer& jack)
    {
        juce::StringArray ports;

        if (auto listing = SpawnedProcess::run ({ "jack_lsp", "-s", juce::String (jack.getName()) }))
            ports.addLines (*listing);

        ports.trim();
        ports.removeEmptyStrings();
        ports.removeString ("system:capture_1");
        ports.removeString ("system:capture_2");
        ports.removeString ("system:playback_1");
        ports.removeString ("system:playback_2");
        return ports;
    }

    class AppWindowTest : public ::testing::Test
    {
    protected:
        // Declared before the application, so it is destroyed after it: the application never
        // outlives its display within a test.
        XvfbServer x;
        AppUnderTest app;
        // Filled in by openOptionsMenu; the test with the missing synth uses it to tell whether
        // the menu is still up.
        juce::String menuWindowId;

        void SetUp() override
        {
            // A fatal failure here makes googletest skip the test body, so no test runs without a
            // display.
            ASSERT_TRUE (x.isRunning());
        }

        // Empty when no window comes up in time. Comparing the result with earlier bounds then
        // fails too, so a vanished window is not mistaken for one that stayed put.
        std::optional<Rectangle<int>> mainWindowBounds()
        {
            auto id = app.waitForMainWindow (startTimeoutMs);
            return id.has_value() ? app.waitForSettledBounds (*id) : std::nullopt;
        }

        std::optional<Rectangle<int>> openOptionsMenu (Rectangle<int> window)
        {
            return OptionsMenuClicks::open (x, app, window, &menuWindowId);
        }
    };
}

//==============================================================================
TEST_F (AppWindowTest, FirstStartIsCentredAndShowsTheEditorAndTheCloseButtonStoresEverything)
{
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    auto window = mainWindowBounds();
    ASSERT_TRUE (window.has_value()) << app.getOutput();

    // No stored position: centred on the only display.
    EXPECT_EQ (window->getX(), 640 - window->getWidth() / 2);
    // The screen is 1280 x 800, so its middle is at 640, 400: a window 600 high belongs at y 100.
    EXPECT_EQ (window->getY(), 400 - window->getHeight() / 2);

    juce::Thread::sleep (1000);
    const auto screen = x.takeScreenshot (screenshotFile ("first-start"));
    // Without the title bar and the frame, so that only what the editor painted can pass as drawn.
    const auto editorArea = window->withTrimmedTop (30).reduced (4);
    EXPECT_TRUE (looksDrawn (screen, editorArea));

    // The options menu opens on the press, and Escape dismisses it.
    auto menu = openOptionsMenu (*window);
    ASSERT_TRUE (menu.has_value());
    EXPECT_TRUE (window->contains (menu->getPosition()));
    juce::Thread::sleep (300);
    const auto withMenu = x.takeScreenshot (screenshotFile ("options-menu"));
    EXPECT_TRUE (differs (screen, withMenu, *menu));

    ASSERT_TRUE (x.pressKey ("Escape"));
    // An empty list does not count, or an application that lost all its windows on Escape would
    // pass for one whose menu closed.
    EXPECT_TRUE (waitUntil ([&] { return app.findVisibleWindows().size() < 3 && ! app.findVisibleWindows().isEmpty(); }, 5000));
    juce::Thread::sleep (300);
    // Below the "Options" button, which the pointer still lights up.
    EXPECT_FALSE (differs (screen, x.takeScreenshot(), menu->withTrimmedTop (12)));
    EXPECT_TRUE (app.isRunning());
    // Opening and dismissing the menu must neither move nor resize the window.
    EXPECT_EQ (mainWindowBounds(), window);

    EXPECT_TRUE (waitUntil ([&] { return ! jackPortsOf (jack).isEmpty(); }, 60000));

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);

    // Read after the process has ended, so no save can still be on its way.
    const auto stored = app.readSettings();
    for (auto key : { "filterState", "windowX", "windowY", "audioSetup", "shouldMuteInput" })
        EXPECT_TRUE (stored.containsKey (key)) << key;

    EXPECT_EQ (stored["windowX"], juce::String (window->getX()));
    EXPECT_EQ (stored["windowY"], juce::String (window->getY()));
    // The key alone is not enough: an empty value has no dot and fails here.
    EXPECT_TRUE (stored["filterState"].containsChar ('.'));
}

TEST_F (AppWindowTest, ResetRebuildsTheEditorWhereTheWindowWasAndForgetsTheState)
{
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    app.writeSettings ([]
    {
        juce::StringPairArray values;
        values.set ("windowX", "150");
        values.set ("windowY", "120");
        // Stored up front because the reset is recognised by this key disappearing; had it never
        // been there, the wait below would succeed at once.
        values.set ("filterState", "0.");
        return values;
    }());

    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));
    auto window = mainWindowBounds();
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    EXPECT_EQ (window->getPosition(), juce::Point<int> (150, 120));

    // Joining the JACK server can take a while when many clients start at once.
    ASSERT_TRUE (waitUntil ([&] { return ! jackPortsOf (jack).isEmpty(); }, 60000));
    // The wait ends at the first port. The pause gives the others time to register before the list
    // is kept for the comparison after the reset.
    juce::Thread::sleep (500);
    const auto portsBefore = jackPortsOf (jack);

    // Switch layer 2 on, so that the default state can be seen to come back.
    const auto layerTwoSwitch = window->getPosition() + juce::Point<int> (295, 233);
    // With the window at 150, 120 the switch is at 445, 353, and this area runs from 437, 345 to
    // 453, 361. Being that small, it lets the switch alone decide the comparison.
    const auto switchArea = Rectangle<int> (16, 16).withCentre (layerTwoSwitch);
    const auto initial = x.takeScreenshot();
    ASSERT_TRUE (x.click (layerTwoSwitch));
    juce::Thread::sleep (500);
    // Proves that the click took. Otherwise the comparison with the initial picture after the
    // reset would hold even if the reset changed nothing.
    ASSERT_TRUE (differs (initial, x.takeScreenshot (screenshotFile ("before-reset")), switchArea));

    // The key goes at once; the file follows within the save delay. A click
    // that a busy machine swallowed is made again, as a person would.
    bool resetSeen = false;

    for (int attempt = 0; attempt < 3 && ! resetSeen; ++attempt)
    {
        auto menu = openOptionsMenu (*window);
        ASSERT_TRUE (menu.has_value());
        juce::Thread::sleep (300);
        ASSERT_TRUE (x.click (OptionsMenuClicks::lastItemOf (*menu)));
        // The attempts wait 6, 6 and 10 seconds, so the last one gives a slow save the most time.
        resetSeen = waitUntil ([&] { return ! app.readSettings().containsKey ("filterState"); }, attempt < 2 ? 6000 : 10000);
    }

    // Not fatal, so that the checks and the screenshot below still show what state the application
    // is in.
    EXPECT_TRUE (resetSeen);

    juce::Thread::sleep (500);
    EXPECT_TRUE (app.isRunning());
    EXPECT_EQ (mainWindowBounds(), window);
    const auto afterReset = x.takeScreenshot (screenshotFile ("after-reset"));
    EXPECT_TRUE (looksDrawn (afterReset, window->withTrimmedTop (30).reduced (4)));
    // Layer 2 looks as it did before the click, so the edit is gone from the editor as well as
    // from the file.
    EXPECT_FALSE (differs (initial, afterReset, switchArea));
    // The same names in the same order: the rebuilt synth has neither lost ports nor left a second
    // set behind.
    EXPECT_EQ (jackPortsOf (jack), portsBefore);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);
    // The reset removed the key, and quitting stores the state anew.
    EXPECT_TRUE (app.readSettings().containsKey ("filterState"));
    EXPECT_EQ (app.readSettings()["windowX"], "150");
}

TEST_F (AppWindowTest, AStoredPositionPastTheRightEdgeIsPulledBackOnScreen)
{
    app.writeSettings ([]
    {
        juce::StringPairArray values;
        values.set ("windowX", "5000");
        values.set ("windowY", "100");
        return values;
    }());

    ASSERT_TRUE (app.start (x));
    auto window = mainWindowBounds();
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    // The window ends flush with the 1280-pixel screen: one 1000 wide would start at x 280. The
    // stored y of 100 already fits and is kept.
    EXPECT_EQ (window->getRight(), 1280);
    EXPECT_EQ (window->getY(), 100);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);
    // The corrected position replaces the 5000 in the file.
    EXPECT_EQ (app.readSettings()["windowX"], juce::String (1280 - window->getWidth()));
}

TEST_F (AppWindowTest, WhenTheSynthIsGoneAtResetTheAppTellsWhyAndEndsAsAFailure)
{
    app.writeSettings ([]
    {
        juce::StringPairArray values;
        values.set ("filterState", "0.");
        return values;
    }());

    ASSERT_TRUE (app.start (x));
    auto window = mainWindowBounds();
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    // Kept to tell the alerts from the main window further down.
    const auto mainWindow = *app.waitForMainWindow (1000);
    juce::Thread::sleep (500);

    // On Linux a loaded library keeps working after its file is deleted, so the application runs
    // on until the reset needs the file again.
    ASSERT_TRUE (app.getSynthFolder().getChildFile ("SorvenaX.so").deleteFile());

    // A click that a busy machine swallowed is made again, as a person would.
    bool menuChosen = false;

    for (int attempt = 0; attempt < 3 && ! menuChosen; ++attempt)
    {
        // If the menu is still up from the last attempt, its item was not hit, and only that click
        // is repeated.
        if (! app.findVisibleWindows().contains (menuWindowId))
        {
            auto menu = openOptionsMenu (*window);
            ASSERT_TRUE (menu.has_value());
            juce::Thread::sleep (300);
            ASSERT_TRUE (x.click (OptionsMenuClicks::lastItemOf (*menu)));
        }
        else if (auto menu = app.getWindowBounds (menuWindowId))
        {
            ASSERT_TRUE (x.click (OptionsMenuClicks::lastItemOf (*menu)));
        }

        // The menu's window going away is the sign that the click arrived; the settings file is
        // not consulted here.
        menuChosen = waitUntil ([&] { return ! app.findVisibleWindows().contains (menuWindowId); }, 5000);
    }

    ASSERT_TRUE (menuChosen);

    // Each alert is a box of its own; the user acknowledges them with Return.
    int alertsSeen = 0;

    // The wait serves as a loop: each round acknowledges one alert and returns false to be called
    // again, until the application ends or 20 seconds are over. Its result is dropped because the
    // checks below judge the outcome.
    waitUntil ([&]
    {
        if (! app.isRunning())
            return true;

        auto windows = app.findVisibleWindows();
        windows.removeString (mainWindow);

        if (! windows.isEmpty())
        {
            if (alertsSeen == 0)
                x.takeScreenshot (screenshotFile ("missing-synth-alert"));

            // Where the pointer is, the keys go.
            if (auto alert = app.getWindowBounds (windows[0]))
                x.click (alert->getCentre().withY (alert->getY() + 20));

            // Counts rounds rather than boxes: an alert still visible at the next look is counted
            // again, which is why the check below asks for at least one.
            ++alertsSeen;
            x.pressKey ("Return");
            juce::Thread::sleep (300);
        }

        return false;
    }, 20000);

    EXPECT_GE (alertsSeen, 1);
    EXPECT_EQ (app.waitForExit (5000), 1) << app.describeEnding() << "\n" << app.getOutput();

    // Even this failed ending has to leave a usable file: the old state stays forgotten, while the
    // window's position and the audio setup are stored.
    const auto stored = app.readSettings();
    EXPECT_FALSE (stored.containsKey ("filterState"));
    EXPECT_EQ (stored["windowX"], juce::String (window->getX()));
    EXPECT_TRUE (stored.containsKey ("audioSetup"));
}

TEST_F (AppWindowTest, WhenTheSynthGrowsItsEditorTheWholeWindowIsRedrawn)
{
    ASSERT_TRUE (app.start (x));
    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto before = app.waitForSettledBounds (*id);
    ASSERT_TRUE (before.has_value());

    // The stand-in synth's "Bigger" button, at the right of its header.
    std::optional<Rectangle<int>> grown;

    // Clicks again only while no growth was seen. The size is always compared with the one before
    // the first click, so a late reaction to an earlier click counts too.
    for (int attempt = 0; attempt < 3 && ! grown.has_value(); ++attempt)
    {
        ASSERT_TRUE (x.click ({ before->getRight() - 58, before->getY() + 55 }));
        waitUntil ([&]
        {
            if (auto now = app.getWindowBounds (*id); now.has_value() && now->getWidth() > before->getWidth())
                grown = now;

            return grown.has_value();
        }, 5000);
    }

    ASSERT_TRUE (grown.has_value());
    // The window grows to the right and downwards; its top left corner stays.
    EXPECT_EQ (grown->getPosition(), before->getPosition());
    juce::Thread::sleep (1000);
    const auto screen = x.takeScreenshot (screenshotFile ("grown-editor"));
    ASSERT_TRUE (screen.isValid());

    // The title bar from the "Options" button to the window buttons, and the
    // frame's left edge below the title bar: each one colour all along,
    // including what the growth uncovered.
    const auto titleRow = grown->getY() + 20;
    const auto titleColour = screen.getPixelAt (grown->getX() + 100, titleRow);

    // Starts 100 pixels in and stops 70 short of the right edge to leave out the buttons. The
    // match is exact, and the fatal check stops at the first wrong pixel instead of reporting
    // hundreds.
    for (int px = grown->getX() + 100; px < grown->getRight() - 70; ++px)
        ASSERT_EQ (screen.getPixelAt (px, titleRow), titleColour) << "title bar at x " << px;

    // The first pixel below the title bar sets the colour for the whole edge, down to the row
    // before the last.
    const auto frameColour = screen.getPixelAt (grown->getX(), grown->getY() + 40);

    for (int py = grown->getY() + 40; py < grown->getBottom() - 1; ++py)
        ASSERT_EQ (screen.getPixelAt (grown->getX(), py), frameColour) << "left edge at y " << py;

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (exitCode, 0);
}
