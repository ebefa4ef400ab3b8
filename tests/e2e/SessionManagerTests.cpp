// The real application under a session manager (a stand-in that speaks the
// NSM protocol): it waits for the open before it joins JACK, keeps all its
// data in the file the session gave it, writes only when the session saves,
// quits at once on SIGTERM, and lets the session manager show and hide it.
#include "support/AppUnderTest.h"
#include "support/JackNoteSender.h"
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"
#include "support/NsmStandIn.h"
#include "support/SynthFixture.h"
#include "standalone/settings/SettingsFileOptions.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace sorvenax;

namespace
{
    constexpr int answerTimeoutMs = 30000;

    struct SessionFolder
    {
        SessionFolder()     { folder.createDirectory(); }
        ~SessionFolder()    { folder.deleteRecursively(); }

        juce::File folder { juce::File::createTempFile ("sorvenax-session") };
    };

    juce::StringPairArray read (const juce::File& file)
    {
        juce::PropertiesFile settings (file, settingsFileOptions ("SorvenaX"));
        return settings.getAllProperties();
    }

    juce::StringArray applicationPorts (const JackServer& jack)
    {
        juce::StringArray ports;

        if (auto listing = SpawnedProcess::run ({ "jack_lsp", "-s", juce::String (jack.getName()) }))
            ports.addLines (*listing);

        ports.trim();
        ports.removeEmptyStrings();
        for (int i = ports.size(); --i >= 0;)
            if (ports[i].startsWith ("system:"))
                ports.remove (i);

        return ports;
    }

    // The synth's "Volume" knob, below the 26-pixel title bar, turned by a drag.
    void turnTheVolumeKnob (const XvfbServer& x, juce::Rectangle<int> window, int pixelsUp)
    {
        x.click ({ window.getCentreX(), window.getY() + 13 });
        juce::Thread::sleep (200);
        x.drag (window.getPosition() + juce::Point<int> (58, 27 + 118),
                std::vector<juce::Point<int>> ((size_t) pixelsUp / 2, { 0, -2 }));
    }

    SpawnedProcess::Environment environmentFor (const NsmStandIn& nsm, const JackServer& jack)
    {
        return { { "NSM_URL", nsm.getUrl() }, { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } };
    }

    bool isReply (const std::optional<juce::OSCMessage>& answer)
    {
        return answer.has_value() && answer->getAddressPattern().toString() == "/reply";
    }

    const juce::OSCMessage showGui { juce::OSCAddressPattern ("/nsm/client/show_optional_gui") };
    const juce::OSCMessage hideGui { juce::OSCAddressPattern ("/nsm/client/hide_optional_gui") };
    const juce::OSCMessage save { juce::OSCAddressPattern ("/nsm/client/save") };

    // Without a window manager the title-bar buttons take clicks only once the
    // window is active, and a window becomes active when clicked.
    // Looks where the window is now and clicks again, as a person would, when
    // a busy machine swallowed the click; true once the application has no
    // window on the screen.
    bool hideWithTheCloseButton (const XvfbServer& x, AppUnderTest& app)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const auto id = app.waitForMainWindow (5000);

            if (! id.has_value())
                return app.findVisibleWindows().isEmpty();

            if (const auto window = app.waitForSettledBounds (*id))
            {
                // Without a window manager the title-bar buttons take clicks
                // only once the window is active, and a click activates it.
                x.click ({ window->getCentreX(), window->getY() + 13 });
                juce::Thread::sleep (1000 + 1000 * attempt);
                x.click ({ window->getRight() - 18, window->getY() + 13 });
            }

            if (waitUntil ([&] { return app.findVisibleWindows().isEmpty(); }, 8000))
                return true;
        }

        return false;
    }

    // A new session opened, and the application playing in it, hidden.
    struct OpenedSession
    {
        explicit OpenedSession (const char* id) : clientId (id)
        {
            if (! (x.isRunning() && jack.isRunning() && nsm.isListening() && app.start (x, environmentFor (nsm, jack))))
                return;

            if (! nsm.take ("/nsm/server/announce", answerTimeoutMs).has_value()
                 || ! nsm.welcomeAndOpen (session.folder.getChildFile (clientId).getFullPathName(), clientId)
                 || ! isReply (nsm.takeAnswerTo ("/nsm/client/open", answerTimeoutMs))
                 || ! nsm.take ("/nsm/client/gui_is_hidden", answerTimeoutMs).has_value())
                return;

            opened = waitUntil ([&] { return applicationPorts (jack).size() == 3; }, 60000);
        }

        juce::File getSessionFile() const   { return session.folder.getChildFile (clientId + ".settings"); }

        XvfbServer x;
        JackServer jack;
        SessionFolder session;
        NsmStandIn nsm;
        AppUnderTest app;
        const juce::String clientId;
        bool opened = false;
    };
}

//==============================================================================
// The whole round as a session manager drives it: announce, open in a new
// session, an edit, save, another edit, SIGTERM; the next start in the same
// session has the saved sound, and nothing went to the user's own file.
TEST (SessionManager, ASavedSessionComesBackWithItsSoundAndItsJackName)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    SessionFolder session;
    const auto instancePath = session.folder.getChildFile ("SorvenaX.nTEST");
    const auto sessionFile = instancePath.withFileExtension ("nTEST.settings");
    AppUnderTest app;

    juce::String savedSound;

    {
        NsmStandIn nsm;
        ASSERT_TRUE (nsm.isListening());
        ASSERT_TRUE (app.start (x, environmentFor (nsm, jack)));

        const auto announce = nsm.take ("/nsm/server/announce", answerTimeoutMs);
        ASSERT_TRUE (announce.has_value()) << app.getOutput();
        ASSERT_EQ (announce->size(), 6);
        EXPECT_EQ ((*announce)[0].getString(), "SorvenaX");
        EXPECT_EQ ((*announce)[1].getString(), ":optional-gui:dirty:");
        EXPECT_EQ ((*announce)[2].getString(), SORVENAX_TEST_APP);
        EXPECT_EQ ((*announce)[3].getInt32(), 1);
        EXPECT_EQ ((*announce)[4].getInt32(), 1);
        EXPECT_GT ((*announce)[5].getInt32(), 0);

        // No JACK client before the open.
        juce::Thread::sleep (1500);
        EXPECT_TRUE (applicationPorts (jack).isEmpty()) << applicationPorts (jack).joinIntoString (" ");

        ASSERT_TRUE (nsm.welcomeAndOpen (instancePath.getFullPathName(), "SorvenaX.nTEST"));
        EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/open", answerTimeoutMs))) << app.getOutput();

        // A new session starts hidden, and nothing is written before a save.
        EXPECT_TRUE (nsm.take ("/nsm/client/gui_is_hidden", answerTimeoutMs).has_value());
        EXPECT_TRUE (app.findVisibleWindows().isEmpty());
        EXPECT_FALSE (sessionFile.exists());

        ASSERT_TRUE (waitUntil ([&] { return applicationPorts (jack).size() == 3; }, 60000)) << app.getOutput();
        EXPECT_EQ (applicationPorts (jack), juce::StringArray ({ "SorvenaX.nTEST:out_1", "SorvenaX.nTEST:out_2", "SorvenaX.nTEST:midi_in" }));

        ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/show_optional_gui"))));
        EXPECT_TRUE (nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());
        const auto windowId = app.waitForMainWindow (answerTimeoutMs);
        ASSERT_TRUE (windowId.has_value()) << app.getOutput();
        const auto window = app.waitForSettledBounds (*windowId);
        ASSERT_TRUE (window.has_value());

        turnTheVolumeKnob (x, *window, 40);
        EXPECT_TRUE (nsm.take ("/nsm/client/is_dirty", answerTimeoutMs).has_value()) << "the edit was not reported";

        ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/save"))));
        EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs))) << app.getOutput();
        EXPECT_TRUE (nsm.take ("/nsm/client/is_clean", answerTimeoutMs).has_value());
        savedSound = read (sessionFile)["filterState"];
        ASSERT_TRUE (savedSound.isNotEmpty());

        // An edit after the save is the session's only if the session saves again.
        turnTheVolumeKnob (x, *window, 40);
        EXPECT_TRUE (nsm.take ("/nsm/client/is_dirty", answerTimeoutMs).has_value());

        ASSERT_TRUE (app.sendSignal (SIGTERM));
        EXPECT_EQ (app.waitForExit (10000), 0) << app.describeEnding() << app.getOutput();
        EXPECT_EQ (read (sessionFile)["filterState"], savedSound) << "written without a save";
    }

    EXPECT_FALSE (app.getSettingsFile().exists()) << "session data in the user's own file";

    {
        NsmStandIn nsm;
        ASSERT_TRUE (app.start (x, environmentFor (nsm, jack)));
        ASSERT_TRUE (nsm.take ("/nsm/server/announce", answerTimeoutMs).has_value()) << app.getOutput();
        ASSERT_TRUE (nsm.welcomeAndOpen (instancePath.getFullPathName(), "SorvenaX.nTEST"));
        EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/open", answerTimeoutMs))) << app.getOutput();

        // Saved while shown: shown again.
        EXPECT_TRUE (nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());
        EXPECT_TRUE (app.waitForMainWindow (answerTimeoutMs).has_value());

        // A save without an edit stores what the synth plays: the saved sound,
        // not the later edit (nor the default, which differs in its volume).
        ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/save"))));
        EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs)));
        EXPECT_EQ (SynthFixture::parametersThatDiffer (savedSound, read (sessionFile)["filterState"]), juce::StringArray());

        ASSERT_TRUE (app.sendSignal (SIGTERM));
        EXPECT_EQ (app.waitForExit (10000), 0) << app.describeEnding() << app.getOutput();
    }

    EXPECT_FALSE (app.getSettingsFile().exists());
}

//==============================================================================
// A damaged session file: the default sound, the file kept beside, and the
// open answered with the protocol's bad-project error; the session still saves.
TEST (SessionManager, ADamagedSessionFileIsKeptAndAnsweredAsABadProject)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    SessionFolder session;
    const auto instancePath = session.folder.getChildFile ("SorvenaX.nBAD");
    const auto sessionFile = session.folder.getChildFile ("SorvenaX.nBAD.settings");
    const juce::String damaged ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"filterState\" val=");
    ASSERT_TRUE (sessionFile.replaceWithText (damaged));

    AppUnderTest app;
    NsmStandIn nsm;
    ASSERT_TRUE (app.start (x, environmentFor (nsm, jack)));
    ASSERT_TRUE (nsm.take ("/nsm/server/announce", answerTimeoutMs).has_value()) << app.getOutput();
    ASSERT_TRUE (nsm.welcomeAndOpen (instancePath.getFullPathName(), "SorvenaX.nBAD"));

    const auto answer = nsm.takeAnswerTo ("/nsm/client/open", answerTimeoutMs);
    ASSERT_TRUE (answer.has_value()) << app.getOutput();
    EXPECT_EQ (answer->getAddressPattern().toString(), "/error");
    ASSERT_EQ (answer->size(), 3);
    EXPECT_EQ ((*answer)[1].getInt32(), -9);
    EXPECT_TRUE ((*answer)[2].getString().isNotEmpty());
    EXPECT_EQ (session.folder.getChildFile ("SorvenaX.nBAD.settings.unreadable").loadFileAsString(), damaged);

    ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/save"))));
    EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs))) << app.getOutput();
    EXPECT_TRUE (read (sessionFile)["filterState"].isNotEmpty());

    ASSERT_TRUE (app.sendSignal (SIGTERM));
    EXPECT_EQ (app.waitForExit (10000), 0) << app.describeEnding() << app.getOutput();
}

// A save that cannot be written is answered with an error and a message; the
// application plays on and saves again once it can.
TEST (SessionManager, ASaveThatFailsIsAnsweredWithAnErrorAndTheApplicationGoesOn)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    SessionFolder session;

    // A folder nobody can create, not even root: a file is in its way.
    const auto inTheWay = session.folder.getChildFile ("session");
    ASSERT_TRUE (inTheWay.replaceWithText ("a file"));
    const auto instancePath = inTheWay.getChildFile ("SorvenaX.nRO");

    AppUnderTest app;
    NsmStandIn nsm;
    ASSERT_TRUE (app.start (x, environmentFor (nsm, jack)));
    ASSERT_TRUE (nsm.take ("/nsm/server/announce", answerTimeoutMs).has_value()) << app.getOutput();
    ASSERT_TRUE (nsm.welcomeAndOpen (instancePath.getFullPathName(), "SorvenaX.nRO"));
    EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/open", answerTimeoutMs))) << app.getOutput();

    ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/save"))));
    const auto answer = nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs);
    ASSERT_TRUE (answer.has_value()) << app.getOutput();
    EXPECT_EQ (answer->getAddressPattern().toString(), "/error");
    ASSERT_EQ (answer->size(), 3);
    EXPECT_EQ ((*answer)[1].getInt32(), -1) << "the protocol's general error: it has no code of a failed save's own";
    EXPECT_TRUE ((*answer)[2].getString().isNotEmpty());
    EXPECT_TRUE (app.isRunning());

    ASSERT_TRUE (inTheWay.deleteFile());
    ASSERT_TRUE (nsm.send (juce::OSCMessage (juce::OSCAddressPattern ("/nsm/client/save"))));
    EXPECT_TRUE (isReply (nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs))) << app.getOutput();
    EXPECT_TRUE (read (instancePath.getSiblingFile ("SorvenaX.nRO.settings"))["filterState"].isNotEmpty());

    ASSERT_TRUE (app.sendSignal (SIGTERM));
    EXPECT_EQ (app.waitForExit (10000), 0) << app.describeEnding() << app.getOutput();
}

//==============================================================================
// The session manager shows and hides the window; the close button only hides
// it. Each change is told, and the window comes back where it was.
TEST (SessionManager, ShowAndHideMapTheWindowAndTheCloseButtonOnlyHidesIt)
{
    OpenedSession s ("SorvenaX.nGUI");
    ASSERT_TRUE (s.opened) << s.app.getOutput();
    EXPECT_TRUE (s.app.findVisibleWindows().isEmpty());

    ASSERT_TRUE (s.nsm.send (showGui));
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());
    const auto windowId = s.app.waitForMainWindow (answerTimeoutMs);
    ASSERT_TRUE (windowId.has_value()) << s.app.getOutput();
    const auto shownAt = s.app.waitForSettledBounds (*windowId);
    ASSERT_TRUE (shownAt.has_value());

    ASSERT_TRUE (s.nsm.send (hideGui));
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_hidden", answerTimeoutMs).has_value());
    EXPECT_TRUE (waitUntil ([&] { return s.app.findVisibleWindows().isEmpty(); }, 10000)) << "still mapped";

    ASSERT_TRUE (s.nsm.send (showGui));
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());
    const auto shownAgain = s.app.waitForMainWindow (answerTimeoutMs);
    ASSERT_TRUE (shownAgain.has_value()) << s.app.getOutput();
    const auto shownAgainAt = s.app.waitForSettledBounds (*shownAgain);
    ASSERT_TRUE (shownAgainAt.has_value());
    EXPECT_EQ (shownAgainAt->getPosition(), shownAt->getPosition());

    EXPECT_TRUE (hideWithTheCloseButton (s.x, s.app)) << "still mapped";
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_hidden", answerTimeoutMs).has_value()) << s.app.getOutput();
    juce::Thread::sleep (1000);
    EXPECT_TRUE (s.app.isRunning()) << s.app.describeEnding();
    EXPECT_EQ (s.app.findVisibleWindows().size(), 0) << "a dialog came up";

    // Still under the session manager's hand.
    ASSERT_TRUE (s.nsm.send (showGui));
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());

    ASSERT_TRUE (s.app.sendSignal (SIGTERM));
    EXPECT_EQ (s.app.waitForExit (10000), 0) << s.app.describeEnding() << s.app.getOutput();
}

// Another process on the machine that knows the application's port is not
// listened to: only datagrams from $NSM_URL's address and port are taken.
TEST (SessionManager, OnlyTheSessionManagerIsListenedTo)
{
    OpenedSession s ("SorvenaX.nODD");
    ASSERT_TRUE (s.opened) << s.app.getOutput();

    ASSERT_TRUE (s.nsm.sendFromAnotherPort (save));
    ASSERT_TRUE (s.nsm.sendFromAnotherPort (showGui));
    juce::Thread::sleep (1500);

    EXPECT_FALSE (s.getSessionFile().exists()) << "saved for a stranger";
    EXPECT_FALSE (s.nsm.takeAnswerTo ("/nsm/client/save", 0).has_value());
    EXPECT_EQ (s.nsm.countWaiting ("/nsm/client/gui_is_shown"), 0);
    EXPECT_TRUE (s.app.findVisibleWindows().isEmpty()) << "shown for a stranger";

    juce::StringArray lines;
    lines.addLines (s.app.getOutput());
    int saidAboutIt = 0;

    for (auto& line : lines)
        if (line.contains ("ignoring OSC"))
            ++saidAboutIt;

    EXPECT_EQ (saidAboutIt, 1) << s.app.getOutput();

    ASSERT_TRUE (s.nsm.send (save));
    EXPECT_TRUE (isReply (s.nsm.takeAnswerTo ("/nsm/client/save", answerTimeoutMs))) << s.app.getOutput();
    EXPECT_TRUE (s.getSessionFile().existsAsFile());

    ASSERT_TRUE (s.app.sendSignal (SIGTERM));
    EXPECT_EQ (s.app.waitForExit (10000), 0) << s.app.describeEnding() << s.app.getOutput();
}

// The session manager gone in the middle of a session (its socket closed):
// the synth still sounds, and SIGTERM still ends the application cleanly.
TEST (SessionManager, WithTheSessionManagerGoneTheApplicationPlaysOnAndStillQuits)
{
    OpenedSession s ("SorvenaX.nGONE");
    ASSERT_TRUE (s.opened) << s.app.getOutput();

    ASSERT_TRUE (s.nsm.send (showGui));
    EXPECT_TRUE (s.nsm.take ("/nsm/client/gui_is_shown", answerTimeoutMs).has_value());
    s.nsm.stop();

    // Told to a socket nobody reads any more.
    const auto windowId = s.app.waitForMainWindow (answerTimeoutMs);
    ASSERT_TRUE (windowId.has_value());
    const auto window = s.app.waitForSettledBounds (*windowId);
    ASSERT_TRUE (window.has_value());
    EXPECT_TRUE (hideWithTheCloseButton (s.x, s.app));

    JackPortMonitor monitor (s.jack.getName(), 1);
    JackNoteSender notes (s.jack.getName());
    ASSERT_TRUE (monitor.isActive() && notes.isActive());
    ASSERT_TRUE (monitor.connectFrom ("SorvenaX.nGONE:out_1", 0));
    ASSERT_TRUE (notes.connectTo ("SorvenaX.nGONE:midi_in"));
    juce::Thread::sleep (500);

    monitor.restartMeasurement();
    ASSERT_EQ (notes.sendInOneCycle ({ { 0, { 0x90, 60, 100 } } }), 1);
    EXPECT_TRUE (waitUntil ([&] { return monitor.getPeak() > 0.01f; }, 10000)) << "no sound\n" << s.app.getOutput();
    EXPECT_TRUE (s.app.isRunning());

    ASSERT_TRUE (s.app.sendSignal (SIGTERM));
    EXPECT_EQ (s.app.waitForExit (10000), 0) << s.app.describeEnding() << s.app.getOutput();
}

//==============================================================================
// $NSM_URL that leads nowhere: one line on stderr, then the application runs
// as it does without a session manager (its own settings file, its usual name).
struct UnusableUrl
{
    const char* name;
    std::function<juce::String (const NsmStandIn& silent)> url;
};

void PrintTo (const UnusableUrl& url, std::ostream* os)   { *os << url.name; }

class WithoutAnAnswer : public ::testing::TestWithParam<UnusableUrl> {};

TEST_P (WithoutAnAnswer, TheApplicationRunsAsWithoutASessionManager)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    NsmStandIn silent;
    AppUnderTest app;
    ASSERT_TRUE (app.start (x, { { "NSM_URL", GetParam().url (silent) }, { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    ASSERT_TRUE (app.waitForMainWindow (answerTimeoutMs).has_value()) << app.getOutput();
    ASSERT_TRUE (waitUntil ([&] { return applicationPorts (jack).size() == 3; }, 60000)) << app.getOutput();
    EXPECT_EQ (applicationPorts (jack), juce::StringArray ({ "SorvenaX:out_1", "SorvenaX:out_2", "SorvenaX:midi_in" }));

    juce::StringArray lines;
    lines.addLines (app.getOutput());
    int saidAboutIt = 0;

    for (auto& line : lines)
        if (line.containsIgnoreCase ("session manager"))
            ++saidAboutIt;

    EXPECT_EQ (saidAboutIt, 1) << app.getOutput();

    EXPECT_EQ (app.closeWithTheCloseButton(), 0) << app.describeWhyItDidNotClose();
    EXPECT_TRUE (app.getSettingsFile().existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (SessionManager, WithoutAnAnswer, ::testing::Values (
    UnusableUrl { "malformed", [] (const NsmStandIn&) { return juce::String ("osc.udp://no-port-here/"); } },
    UnusableUrl { "nobody answers", [] (const NsmStandIn& silent) { return silent.getUrl(); } }),
    [] (const auto& testInfo)
    {
        return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
    });
