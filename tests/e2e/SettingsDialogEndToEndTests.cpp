// The settings dialog in the real application, driven as a person would.
#include "support/AppUnderTest.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace juce;
using namespace sorvenax;

namespace
{
void wait (int milliseconds)   { Thread::sleep (milliseconds); }

std::optional<String> waitForWindowNamed (const XvfbServer& x, const String& name, int timeoutMs)
{
    std::optional<String> id;
    waitUntil ([&] { return (id = x.findVisibleWindowNamed (name)).has_value(); }, timeoutMs);
    return id;
}

bool waitUntilGone (const XvfbServer& x, const String& name, int timeoutMs)
{
    return waitUntil ([&] { return ! x.findVisibleWindowNamed (name).has_value(); }, timeoutMs);
}

std::unique_ptr<XmlElement> storedAudioSetup (const AppUnderTest& app)
{
    return parseXML (app.readSettings()["audioSetup"]);
}

// The framework's JACK client of the application and what its ports feed.
StringArray appPortConnections (const JackServer& jack)
{
    auto listed = SpawnedProcess::run ({ "jack_lsp", "-c" }, { { "JACK_DEFAULT_SERVER", String (jack.getName()) } });
    StringArray lines;

    if (listed.has_value())
        lines.addLines (*listed);

    return lines;
}

class SettingsDialogEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! jack.isRunning())
            GTEST_SKIP() << jack.getStartError();

        ASSERT_TRUE (x.isRunning());
    }

    // What the screen showed when a step failed, for whoever reads the log.
    void TearDown() override
    {
        if (HasFailure() && x.isRunning())
            keepScreenshot ("failure");
    }

    void keepScreenshot (const String& step)
    {
        const auto file = File::getSpecialLocation (File::tempDirectory)
                              .getChildFile ("sorvenax-dialog-e2e-" + step + ".png");
        x.takeScreenshot (file);
        std::cerr << "screenshot: " << file.getFullPathName() << std::endl;
    }

    // Starts the application and waits for its main window.
    std::optional<Rectangle<int>> startApp()
    {
        if (! app.start (x, { { "JACK_DEFAULT_SERVER", String (jack.getName()) } }))
            return std::nullopt;

        auto window = app.waitForMainWindow (30000);

        if (! window.has_value() || ! waitForAppPorts())
            return std::nullopt;

        return app.waitForSettledBounds (*window);
    }

    // "Options" on the title bar, then the menu's first item; waits for the dialog.
    std::optional<String> openSettingsFromMenu (Rectangle<int> mainWindow)
    {
        const auto optionsButton = mainWindow.getPosition() + Point<int> (38, 15);
        const auto firstItem = optionsButton + Point<int> (30, 12);   // the menu opens at the mouse

        if (! x.click (optionsButton))
            return std::nullopt;

        wait (500);

        // A menu that has not yet seen the pointer arrive ignores the click;
        // like a person, point again and click again.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            x.run ({ "xdotool", "mousemove", String (firstItem.x - 10), String (firstItem.y), "sleep", "0.2",
                     "mousemove", String (firstItem.x), String (firstItem.y), "sleep", "0.3" });
            x.click (firstItem);

            if (auto dialog = waitForWindowNamed (x, dialogTitle, 3000))
                return dialog;
        }

        return std::nullopt;
    }

    // The application plays through its JACK client once its ports feed the
    // server's outputs.
    bool waitForAppPorts (int timeoutMs = 15000)
    {
        return waitUntil ([&]
        {
            const auto connections = appPortConnections (jack).joinIntoString ("\n");
            return connections.contains ("SorvenaX:") && connections.contains ("system:playback_1");
        }, timeoutMs);
    }

    // Waits until the application shows this many windows (an open list
    // is a window of its own).
    bool waitForWindowCount (int count, int timeoutMs = 10000)
    {
        return waitUntil ([&] { return app.findVisibleWindows().size() == count; }, timeoutMs);
    }

    // Opens a combo box's list with a click and picks an entry with keys.
    bool chooseWithKeys (Point<int> comboBox, const StringArray& keys)
    {
        const auto windowsBefore = app.findVisibleWindows().size();

        if (! x.click (comboBox) || ! waitForWindowCount (windowsBefore + 1))
            return false;

        wait (200);

        for (auto& key : keys)
            x.pressKey (key);

        return waitForWindowCount (windowsBefore);
    }

    // The close button, as a person uses it: the title bar's buttons work
    // in the active window, so the window is clicked first.
    std::optional<int> closeMainWindowAndWaitForExit (Rectangle<int> mainWindow)
    {
        x.click ({ mainWindow.getCentreX(), mainWindow.getY() + 13 });
        wait (300);

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            x.click (mainWindow.getTopRight() + Point<int> (-12, 13));

            if (auto exitCode = app.waitForExit (attempt < 2 ? 5000 : 20000))
                return exitCode;
        }

        return std::nullopt;
    }

    const String dialogTitle { "Audio/MIDI Settings" };
    JackServer jack;
    XvfbServer x;
    AppUnderTest app;
};

TEST_F (SettingsDialogEndToEndTest, MenuOpensTheDialogAndItsChoicesReachTheNextStart)
{
    auto mainWindow = startApp();
    ASSERT_TRUE (mainWindow.has_value()) << app.getOutput();

    auto dialog = openSettingsFromMenu (*mainWindow);
    ASSERT_TRUE (dialog.has_value()) << app.getOutput();
    wait (500);

    auto dialogBounds = app.getWindowBounds (*dialog);
    ASSERT_TRUE (dialogBounds.has_value());
    EXPECT_EQ (dialogBounds->getWidth(), 500);

    // Where the selector puts its rows for this JACK server (two playback
    // ports, no MIDI input): device type, output, channels, rate, buffer.
    // The dialog follows its content's height, so its place is read anew.
    const auto inDialog = [&] (Point<int> offset)
    {
        auto bounds = app.getWindowBounds (*dialog);
        return (bounds.has_value() ? bounds->getPosition() : Point<int>()) + offset;
    };
    const Point<int> deviceTypeBox (325, 27), bufferSizeBox (325, 192);

    // Another device type and back: each an explicit choice. The open list
    // starts on the current entry.
    ASSERT_TRUE (chooseWithKeys (inDialog (deviceTypeBox), { "Up", "Return" }));      // ALSA
    wait (2500);                       // the device manager pauses after closing a device
    ASSERT_TRUE (chooseWithKeys (inDialog (deviceTypeBox), { "Down", "Return" }));    // JACK
    wait (1000);

    // JACK offers one buffer size, its server's period; picking it is no
    // change, and the manager stores no size that equals the default.
    ASSERT_TRUE (chooseWithKeys (inDialog (bufferSizeBox), { "Return" }));

    // Back to the dialog itself (keys go to the window clicked last), then Escape.
    bool closed = false;

    for (int attempt = 0; attempt < 3 && ! closed; ++attempt)
    {
        x.click (inDialog ({ 20, 160 }));
        wait (300);
        x.pressKey ("Escape");
        closed = waitUntilGone (x, dialogTitle, 3000);
    }

    ASSERT_TRUE (closed);

    auto exitCode = closeMainWindowAndWaitForExit (*mainWindow);
    ASSERT_TRUE (exitCode.has_value()) << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    auto setup = storedAudioSetup (app);
    ASSERT_NE (setup, nullptr) << app.readSettings()["audioSetup"];
    EXPECT_EQ (setup->getTagName(), "DEVICESETUP");
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), "system");
    EXPECT_EQ (setup->getDoubleAttribute ("audioDeviceRate"), 44100.0);
    EXPECT_FALSE (setup->hasAttribute ("audioDeviceBufferSize"));

    // The next start opens that device, at the server's period, and plays
    // into the server's outputs (startApp waits for that).
    auto secondWindow = startApp();
    ASSERT_TRUE (secondWindow.has_value()) << app.getOutput();

    exitCode = closeMainWindowAndWaitForExit (*secondWindow);
    ASSERT_TRUE (exitCode.has_value()) << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    auto restored = storedAudioSetup (app);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (restored->getStringAttribute ("audioOutputDeviceName"), "system");
}

} // namespace
