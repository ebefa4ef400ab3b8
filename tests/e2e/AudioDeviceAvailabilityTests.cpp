// The real application where the audio device is not what it expects: a
// first start beside a running JACK server while ALSA lists a sound card the
// server holds, the server killed while the application plays, and a stored
// device that cannot be opened. The window says so in a line of its own
// above the synth's editor; standard error says it once.
#include "support/AppUnderTest.h"
#include "support/JackServer.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;
    constexpr int notificationLineHeight = 30;
    const juce::String heldCardName ("Sound card held by another program");

    // An ALSA device that is listed but cannot be opened, as a sound card is
    // while a JACK server holds it. ALSA reads it from the private $HOME.
    void listAHeldSoundCard (const AppUnderTest& app)
    {
        app.getHome().getChildFile (".asoundrc")
            .replaceWithText ("pcm.heldcard {\n"
                              "    type hw\n"
                              "    card 31\n"
                              "    hint { show on description \"" + heldCardName + "\" }\n"
                              "}\n");
    }

    juce::StringArray portsOf (const JackServer& jack, const juce::String& client)
    {
        juce::StringArray ports;

        if (auto listing = SpawnedProcess::run ({ "jack_lsp", "-s", juce::String (jack.getName()) }))
            ports.addLines (*listing);

        ports.trim();

        for (int i = ports.size(); --i >= 0;)
            if (! ports[i].startsWith (client + ":"))
                ports.remove (i);

        return ports;
    }

    int countLines (const juce::String& text, const juce::String& part)
    {
        int count = 0;

        for (auto& line : juce::StringArray::fromLines (text))
            count += line.contains (part) ? 1 : 0;

        return count;
    }

    // The rows of the window, down its right part where no text is, painted
    // in the colour of the notification lines.
    int rowsOfTheLineColour (const XvfbServer& x, juce::Rectangle<int> window)
    {
        const auto screen = x.takeScreenshot();
        const auto column = window.getRight() - 20;
        int rows = 0;

        for (int y = window.getY(); y < window.getBottom(); ++y)
            rows += closeTo (screen.getPixelAt (column, y), juce::Colours::lightgoldenrodyellow) ? 1 : 0;

        return rows;
    }

    juce::String noServer()
    {
        return "sorvenax-no-server-" + juce::String ((int) getpid());
    }
}

TEST (AudioDeviceAvailability, AFirstStartBesideARunningJackServerPlaysOnJackAndStoresNoChoice)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    AppUnderTest app;
    listAHeldSoundCard (app);
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    // Joining the server can take a while when many clients start at once.
    EXPECT_TRUE (waitUntil ([&] { return portsOf (jack, "SorvenaX").contains ("SorvenaX:out_1"); }, 60000))
        << "not on JACK: " << portsOf (jack, "").joinIntoString (" ") << "\n" << app.getOutput();

    const auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (countLines (app.getOutput(), "is not available"), 0) << app.getOutput();

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    // JACK was the application's pick, not the user's.
    EXPECT_EQ (app.readSettings()["audioSetup"], "");
}

TEST (AudioDeviceAvailability, AServerKilledWhilePlayingIsShownAndToldOnceAndTheAppCanBeQuit)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    auto jack = std::make_unique<JackServer>();
    ASSERT_TRUE (jack->isRunning()) << jack->getStartError();

    AppUnderTest app;
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack->getName()) }, { "JACK_NO_START_SERVER", "1" } }));
    ASSERT_TRUE (waitUntil ([&] { return portsOf (*jack, "SorvenaX").contains ("SorvenaX:out_1"); }, 60000)) << app.getOutput();

    const auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());
    const auto heightOfWindow = [&] { return app.getWindowBounds (*id).value_or (juce::Rectangle<int>()).getHeight(); };
    EXPECT_EQ (heightOfWindow(), window->getHeight());
    EXPECT_EQ (rowsOfTheLineColour (x, *window), 0);

    jack.reset();

    EXPECT_TRUE (waitUntil ([&] { return heightOfWindow() == window->getHeight() + notificationLineHeight; }, 10000))
        << "no line in the window: " << heightOfWindow() << " for " << window->getHeight() << "\n" << app.getOutput();
    EXPECT_TRUE (waitUntil ([&] { return countLines (app.getOutput(), "is not available") > 0; }, 5000)) << app.getOutput();

    // Nothing brings the server back here: the line stays, said once.
    juce::Thread::sleep (3000);
    EXPECT_TRUE (app.isRunning()) << app.describeEnding() << app.getOutput();
    EXPECT_EQ (countLines (app.getOutput(), "SorvenaX: the audio device \"system\" (JACK) is not available"), 1) << app.getOutput();
    EXPECT_EQ (heightOfWindow(), window->getHeight() + notificationLineHeight);
    EXPECT_GE (rowsOfTheLineColour (x, app.getWindowBounds (*id).value_or (*window)), notificationLineHeight - 5);

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0) << app.getOutput();
}

TEST (AudioDeviceAvailability, AStoredDeviceThatCannotOpenIsShownFromTheStart)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());

    AppUnderTest app;
    listAHeldSoundCard (app);
    juce::StringPairArray earlier;
    earlier.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"" + heldCardName
                                   + "\" audioInputDeviceName=\"\" audioDeviceRate=\"44100.0\"/>");
    app.writeSettings (earlier);
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", noServer() }, { "JACK_NO_START_SERVER", "1" } }));

    const auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());

    // The line comes with the first look at the device, which may be after
    // the window settled on a slow machine.
    EXPECT_TRUE (waitUntil ([&]
    {
        return rowsOfTheLineColour (x, app.getWindowBounds (*id).value_or (*window)) >= notificationLineHeight - 5;
    }, 10000));
    EXPECT_EQ (countLines (app.getOutput(), "SorvenaX: the audio device \"" + heldCardName + "\" (ALSA) is not available"), 1) << app.getOutput();

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    // What the user chose stays chosen.
    EXPECT_TRUE (app.readSettings()["audioSetup"].contains (heldCardName)) << app.readSettings()["audioSetup"];
}
