// The real application when the JACK server goes and comes back, as when a
// musician restarts it from a JACK control program or it crashes, and when
// the application is started before the server: its ports come back with
// their connections, to the sound card's ports and to other programs', and
// it plays again with no click of the user. What the user chose stays stored.
#include "support/AppUnderTest.h"
#include "support/JackNoteSender.h"
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <set>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;
    const juce::String chosenSetup ("<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                    "audioInputDeviceName=\"\" audioDeviceRate=\"44100.0\" audioDeviceOutChans=\"11\"/>");

    using Connections = std::map<juce::String, std::set<juce::String>>;

    Connections connectionsOn (const JackServer& jack)
    {
        Connections connections;
        juce::String port;

        if (auto listing = SpawnedProcess::run ({ "jack_lsp", "-c", "-s", juce::String (jack.getName()) }))
        {
            for (auto& line : juce::StringArray::fromLines (*listing))
            {
                if (line.trim().isEmpty())
                    continue;

                if (line.startsWithChar (' '))
                    connections[port].insert (line.trim());
                else
                    connections[port = line.trim()];
            }
        }

        return connections;
    }

    bool connected (const Connections& connections, const juce::String& port, const juce::String& other)
    {
        const auto found = connections.find (port);
        return found != connections.end() && found->second.count (other) > 0;
    }

    juce::String describe (const Connections& connections)
    {
        juce::String text;

        for (const auto& [port, others] : connections)
        {
            text << port << " ->";

            for (auto& other : others)
                text << " " << other;

            text << "\n";
        }

        return text;
    }

    int countLines (const juce::String& text, const juce::String& part)
    {
        int count = 0;

        for (auto& line : juce::StringArray::fromLines (text))
            count += line.contains (part) ? 1 : 0;

        return count;
    }

    // The programs of a patch bay: a sequencer into the synth, a meter after it.
    struct OtherPrograms
    {
        // msBeforeActivation: between registering their ports and activating.
        explicit OtherPrograms (const JackServer& jack, int msBeforeActivation = 0)
            : monitor (jack.getName(), 2, msBeforeActivation), sender (jack.getName(), msBeforeActivation) {}

        JackPortMonitor monitor;
        JackNoteSender sender;
    };

    // A note from the sequencer is heard at the meter.
    ::testing::AssertionResult playsANote (OtherPrograms& programs)
    {
        programs.monitor.restartMeasurement();

        if (programs.sender.sendInOneCycle ({ { 0, { 0x90, 60, 100 } } }) != 1)
            return ::testing::AssertionFailure() << "the note was not sent";

        if (! waitUntil ([&] { return programs.monitor.getPeak() > 0.01f; }, 10000))
            return ::testing::AssertionFailure() << "no sound at the meter: peak " << programs.monitor.getPeak();

        programs.sender.sendInOneCycle ({ { 0, { 0x80, 60, 0 } } });
        return ::testing::AssertionSuccess();
    }

    // A sound card that opens and plays (into nothing), for ALSA to offer
    // in JACK's place. ALSA reads it from the private $HOME.
    void listASoundCard (const AppUnderTest& app)
    {
        app.getHome().getChildFile (".asoundrc")
            .replaceWithText ("pcm.quietcard {\n"
                              "    type null\n"
                              "    hint { show on description \"A sound card that plays into nothing\" }\n"
                              "}\n");
    }

    bool hasItsConnections (const Connections& c)
    {
        return connected (c, "SorvenaX:out_1", "system:playback_1") && connected (c, "SorvenaX:out_2", "system:playback_2")
                 && connected (c, "SorvenaX:out_1", "sorvenax-monitor:in_1") && connected (c, "SorvenaX:out_2", "sorvenax-monitor:in_2")
                 && connected (c, "SorvenaX:midi_in", "sorvenax-notes:midi_out");
    }

    // The application playing the user's JACK setup.
    ::testing::AssertionResult startOnJack (const XvfbServer& x, const JackServer& jack, AppUnderTest& app)
    {
        app.writeSettings ([] { juce::StringPairArray s; s.set ("audioSetup", chosenSetup); return s; }());

        if (! app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) }, { "JACK_NO_START_SERVER", "1" } }))
            return ::testing::AssertionFailure() << "did not start";

        if (! app.waitForMainWindow (startTimeoutMs).has_value())
            return ::testing::AssertionFailure() << "no window\n" << app.getOutput();

        if (! waitUntil ([&] { return connected (connectionsOn (jack), "SorvenaX:out_1", "system:playback_1"); }, 60000))
            return ::testing::AssertionFailure() << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();

        return ::testing::AssertionSuccess();
    }

    // Its ports connected to the sequencer and the meter in a patch bay.
    ::testing::AssertionResult connectInPatchBay (OtherPrograms& programs)
    {
        if (programs.monitor.connectFrom ("SorvenaX:out_1", 0) && programs.monitor.connectFrom ("SorvenaX:out_2", 1)
              && programs.sender.connectTo ("SorvenaX:midi_in"))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "not connected in the patch bay";
    }

    ::testing::AssertionResult startPlaying (const XvfbServer& x, const JackServer& jack, AppUnderTest& app,
                                             std::unique_ptr<OtherPrograms>& programs)
    {
        if (auto started = startOnJack (x, jack, app); ! started)
            return started;

        programs = std::make_unique<OtherPrograms> (jack);

        if (auto patched = connectInPatchBay (*programs); ! patched)
            return patched;

        if (auto played = playsANote (*programs); ! played)
            return played << "\n" << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();

        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult endsAsChosen (AppUnderTest& app)
    {
        const auto exitCode = app.closeWithTheCloseButton();

        if (! exitCode.has_value())
            return ::testing::AssertionFailure() << app.describeWhyItDidNotClose() << app.getOutput();

        if (*exitCode != 0 || app.readSettings()["audioSetup"] != chosenSetup)
            return ::testing::AssertionFailure() << "exit code " << *exitCode << ", audioSetup "
                                                 << app.readSettings()["audioSetup"];

        return ::testing::AssertionSuccess();
    }
}

// The application on a JACK server of the test's, on an X server of its own.
class OnAJackServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (x.isRunning());
        ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    }

    XvfbServer x;
    JackServer jack;
    AppUnderTest app;
    std::unique_ptr<OtherPrograms> programs;
};

// Killed as a crash would; stopped by SIGTERM as a JACK control program does
// to start it again with another period.
class JackServerReturn : public OnAJackServer, public ::testing::WithParamInterface<int> {};
using JackServerKilled = OnAJackServer;
using JackServerStop = OnAJackServer;

TEST_P (JackServerReturn, ThePortsComeBackConnectedAndTheSoundPlaysAgain)
{
    ASSERT_TRUE (startPlaying (x, jack, app, programs));

    jack.kill (GetParam());
    programs.reset();
    EXPECT_TRUE (waitUntil ([&] { return countLines (app.getOutput(), "is not available") == 1; }, 10000)) << app.getOutput();

    ASSERT_TRUE (jack.start (GetParam() == SIGKILL ? 512 : 256)) << jack.getStartError();

    // The application's own ports and the sound card's first; the other
    // programs start again after the server, and the application connects
    // them once their ports are there and their clients active (programs
    // register their ports a while before they activate).
    EXPECT_TRUE (waitUntil ([&] { return connected (connectionsOn (jack), "SorvenaX:out_1", "system:playback_1"); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    programs = std::make_unique<OtherPrograms> (jack, 500);
    ASSERT_TRUE (programs->monitor.isActive() && programs->sender.isActive());
    EXPECT_TRUE (waitUntil ([&] { return hasItsConnections (connectionsOn (jack)); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    EXPECT_TRUE (playsANote (*programs));

    EXPECT_EQ (countLines (app.getOutput(), "is not available"), 1) << app.getOutput();
    EXPECT_EQ (countLines (app.getOutput(), "the sound is back"), 1) << app.getOutput();
    EXPECT_TRUE (endsAsChosen (app));
}

INSTANTIATE_TEST_SUITE_P (Endings, JackServerReturn, ::testing::Values (SIGKILL, SIGTERM),
                          [] (const ::testing::TestParamInfo<int>& param) { return param.param == SIGKILL ? "killed" : "stopped"; });

// The server killed before the application has looked at the connections
// just made: the application, held still meanwhile, hears of them and of the
// loss in one go, and still makes them again on the next server.
TEST_F (JackServerKilled, ConnectionsMadeJustBeforeComeBackToo)
{
    ASSERT_TRUE (startOnJack (x, jack, app));
    programs = std::make_unique<OtherPrograms> (jack);

    ASSERT_TRUE (app.sendSignal (SIGSTOP));
    EXPECT_TRUE (connectInPatchBay (*programs));
    EXPECT_TRUE (waitUntil ([&] { return hasItsConnections (connectionsOn (jack)); }, 10000)) << describe (connectionsOn (jack));
    jack.kill (SIGKILL);
    programs.reset();
    ASSERT_TRUE (app.sendSignal (SIGCONT));
    EXPECT_TRUE (waitUntil ([&] { return countLines (app.getOutput(), "is not available") == 1; }, 10000)) << app.getOutput();

    ASSERT_TRUE (jack.start()) << jack.getStartError();
    EXPECT_TRUE (waitUntil ([&] { return connected (connectionsOn (jack), "SorvenaX:out_1", "system:playback_1"); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    programs = std::make_unique<OtherPrograms> (jack);
    EXPECT_TRUE (waitUntil ([&] { return hasItsConnections (connectionsOn (jack)); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    EXPECT_TRUE (playsANote (*programs));
    EXPECT_TRUE (endsAsChosen (app));
}

// A stopping server takes each client out of the graph, its connections a
// moment before its ports, which is what a user undoing a connection in a
// patch bay looks like. Both are made to happen here in an order the server
// leaves to chance: the connections the stop took come back on the next
// server, the one the user undid well before does not.
TEST_F (JackServerStop, TheConnectionsItTookComeBackAndOneTheUserUndidDoesNot)
{
    ASSERT_TRUE (startPlaying (x, jack, app, programs));

    const juce::String server (jack.getName());
    ASSERT_TRUE (SpawnedProcess::run ({ "jack_disconnect", "-s", server, "SorvenaX:out_2", "sorvenax-monitor:in_2" }).has_value());
    ASSERT_TRUE (waitUntil ([&] { return ! connected (connectionsOn (jack), "SorvenaX:out_2", "sorvenax-monitor:in_2"); }, 10000));
    juce::Thread::sleep (5000);

    // The stop's first step, long enough before its last for the application to see it.
    programs->monitor.deactivate();
    programs->sender.deactivate();
    ASSERT_TRUE (waitUntil ([&] { return ! connected (connectionsOn (jack), "SorvenaX:midi_in", "sorvenax-notes:midi_out"); }, 10000));
    juce::Thread::sleep (1000);
    jack.kill (SIGTERM);
    programs.reset();

    ASSERT_TRUE (jack.start()) << jack.getStartError();
    EXPECT_TRUE (waitUntil ([&] { return connected (connectionsOn (jack), "SorvenaX:out_1", "system:playback_1"); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    programs = std::make_unique<OtherPrograms> (jack);
    EXPECT_TRUE (waitUntil ([&]
                            {
                                const auto c = connectionsOn (jack);
                                return connected (c, "SorvenaX:out_1", "sorvenax-monitor:in_1")
                                         && connected (c, "SorvenaX:midi_in", "sorvenax-notes:midi_out");
                            }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();
    EXPECT_TRUE (playsANote (*programs));
    EXPECT_FALSE (connected (connectionsOn (jack), "SorvenaX:out_2", "sorvenax-monitor:in_2")) << describe (connectionsOn (jack));

    EXPECT_TRUE (endsAsChosen (app));
}

TEST (JackServerLater, AnApplicationStartedBeforeTheServerPlaysOnceItIsThere)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack (JackServer::When::later);

    // A sound card is there all along: the application waits for JACK anyway.
    AppUnderTest app;
    listASoundCard (app);
    app.writeSettings ([] { juce::StringPairArray s; s.set ("audioSetup", chosenSetup); return s; }());
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) }, { "JACK_NO_START_SERVER", "1" } }));
    ASSERT_TRUE (app.waitForMainWindow (startTimeoutMs).has_value()) << app.getOutput();
    juce::Thread::sleep (5000);
    EXPECT_TRUE (app.isRunning()) << app.describeEnding() << app.getOutput();

    ASSERT_TRUE (jack.start()) << jack.getStartError();
    EXPECT_TRUE (waitUntil ([&] { return connected (connectionsOn (jack), "SorvenaX:out_1", "system:playback_1"); }, 10000))
        << describe (connectionsOn (jack)) << app.getOutput() << jack.getOutput();

    OtherPrograms programs (jack);
    ASSERT_TRUE (programs.monitor.connectFrom ("SorvenaX:out_1", 0));
    ASSERT_TRUE (programs.sender.connectTo ("SorvenaX:midi_in"));
    EXPECT_TRUE (playsANote (programs));

    EXPECT_TRUE (endsAsChosen (app));
}
