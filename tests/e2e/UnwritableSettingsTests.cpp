// The real application with a settings folder that cannot be written, even
// by root: a read-only bind mount in a mount namespace of the application's
// own. An edit that cannot be saved is shown in the window until a save
// succeeds, told once on standard error with the reason, and a last save
// that fails ends the application with a failure.
#include "support/AppUnderTest.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;
    constexpr int notificationLineHeight = 30;

    // Without root, a user namespace of the application's own grants the mount.
    const bool asRoot = ::geteuid() == 0;

    // The folder is made read-only for the application alone; the test
    // changes that later by entering its mount namespace.
    juce::StringArray commandWithReadOnly (const juce::File& folder)
    {
        juce::StringArray command { "unshare", "--mount", "--propagation", "private" };

        if (! asRoot)
            command.add ("--map-root-user");

        command.addArray ({ "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", folder.getFullPathName(), SORVENAX_TEST_APP });
        return command;
    }

    bool remount (const AppUnderTest& app, const juce::File& folder, const char* mode)
    {
        juce::StringArray command { "nsenter", "--target", juce::String (app.getPid()), "--mount" };

        if (! asRoot)
            command.add ("--user");

        command.addArray ({ "mount", "-o", juce::String ("remount,bind,") + mode, folder.getFullPathName() });
        return SpawnedProcess::run (command).has_value();
    }

    void turnTheVolumeKnob (const XvfbServer& x, juce::Rectangle<int> window, int pixelsUp)
    {
        x.click ({ window.getCentreX(), window.getY() + 13 });
        juce::Thread::sleep (200);
        x.drag (window.getPosition() + juce::Point<int> (58, 27 + 118), std::vector<juce::Point<int>> ((size_t) pixelsUp / 2, { 0, -2 }));
    }

    int countLines (const juce::String& text, const juce::String& part)
    {
        int count = 0;

        for (auto& line : juce::StringArray::fromLines (text))
            count += line.contains (part) ? 1 : 0;

        return count;
    }
}

TEST (UnwritableSettings, AnUnsavedEditIsShownToldAndEndsWithAFailure)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;

    juce::StringPairArray earlier;
    earlier.set ("filterState", SynthFixture::aUsersSoundAsText());
    earlier.set ("windowX", "100");
    earlier.set ("windowY", "80");
    earlier.set ("audioSetup", "");
    earlier.set ("shouldMuteInput", "1");
    app.writeSettings (earlier);
    const auto folder = app.getSettingsFile().getParentDirectory();

    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }, commandWithReadOnly (folder)));
    const auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());

    // The running save a few seconds after the edit fails.
    turnTheVolumeKnob (x, *window, 40);
    const auto told = [&app] { return countLines (app.getOutput(), "cannot save the settings"); };
    ASSERT_TRUE (waitUntil ([&] { return told() > 0; }, 15000)) << app.getOutput();
    EXPECT_TRUE (app.getOutput().contains ("Read-only file system")) << app.getOutput();

    const auto heightOfWindow = [&] { return app.getWindowBounds (*id).value_or (juce::Rectangle<int>()).getHeight(); };
    EXPECT_TRUE (waitUntil ([&] { return heightOfWindow() == window->getHeight() + notificationLineHeight; }, 5000))
        << "no line in the window: " << heightOfWindow() << " for " << window->getHeight();

    // Its retries keep failing, said once.
    juce::Thread::sleep (7000);
    EXPECT_EQ (told(), 1) << app.getOutput();
    EXPECT_EQ (app.readSettings()["filterState"], earlier["filterState"]);
    EXPECT_EQ (heightOfWindow(), window->getHeight() + notificationLineHeight);

    // Writable again: a retry saves the edit, the line goes.
    ASSERT_TRUE (remount (app, folder, "rw"));
    EXPECT_TRUE (waitUntil ([&] { return app.readSettings()["filterState"] != earlier["filterState"]; }, 30000));
    EXPECT_TRUE (waitUntil ([&] { return heightOfWindow() == window->getHeight(); }, 5000)) << heightOfWindow();
    const auto saved = app.readSettings()["filterState"];

    // Read-only again, another edit, and the close button: the last save
    // fails, and whoever started the application is told.
    ASSERT_TRUE (remount (app, folder, "ro"));
    turnTheVolumeKnob (x, *window, 20);
    juce::Thread::sleep (500);
    EXPECT_EQ (app.closeWithTheCloseButton(), 1) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (countLines (app.getOutput(), "the settings of this run were not saved: Read-only file system"), 1) << app.getOutput();
    EXPECT_EQ (app.readSettings()["filterState"], saved);
}
