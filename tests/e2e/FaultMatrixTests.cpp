// The real application against each bad input it can meet: a damaged or odd
// settings file, a synth that is missing or misbehaves, quit requests at
// awkward moments. For each: it neither crashes nor hangs, the user sees the
// documented reaction, and nothing the user had stored is lost.
#include "support/AppUnderTest.h"
#include "support/OptionsMenuClicks.h"
#include "support/SavedStateBlobs.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace sorvenax;

namespace
{
    // Upper limit for the first window or alert to appear, in the fault matrix and in the quit
    // tests alike.
    constexpr int startTimeoutMs = 30000;

    // What a previous orderly run leaves behind.
    juce::StringPairArray storedByAnEarlierRun()
    {
        // The five keys are the ones the quit checks look for later. Cases that need one bad value
        // start from this set and replace that value, so the rest of the file stays plausible.
        juce::StringPairArray values;
        values.set ("filterState", SynthFixture::aUsersSoundAsText());
        values.set ("windowX", "100");
        values.set ("windowY", "80");
        // An empty value still counts as present: the later checks use containsKey, which asks for
        // the key and not for its content.
        values.set ("audioSetup", "");
        values.set ("shouldMuteInput", "1");
        return values;
    }

    // A case's reaction is used twice: runApp picks its path by it, and the test body derives the
    // expected exit code from it. window and centredWindow expect 0, the other three expect 1. The
    // two alerts share one path through runApp.
    enum class Reaction
    {
        window,         // the main window comes up and the user can play
        centredWindow,  // ... and it is centred on the screen
        centredUnsaved, // ... centred, and the end says that nothing could be saved: code 1
        missingAlert,   // the missing-synth alert, then an end with code 1
        instanceAlert,  // the instance-failure alert, then an end with code 1
    };

    // What one start of the application left to look at. runApp fills it in, and the test body and
    // the case's checkKept read it once the process has been waited for.
    struct Run
    {
        // Empty when the application did not end within the wait, so it must be tested before it
        // is dereferenced.
        std::optional<int> exitCode;
        // Stays an empty rectangle when an alert came up instead of the main window, or when the
        // window's bounds never settled.
        juce::Rectangle<int> window;
        // The whole text of the settings file before the start and after the end. A file that does
        // not exist gives an empty string, so a missing file and an empty one look the same here.
        juce::String settingsBefore, settingsAfter;
    };

    // One row of the matrix. arrange runs before the application starts and puts the fault in
    // place; checkKept runs after it has ended and looks at what is left on disk or at the
    // recorded window.
    struct FaultCase
    {
        // Shown through SCOPED_TRACE when a check fails, since the generated test name carries
        // just a number.
        const char* name;
        std::function<void (AppUnderTest&)> arrange;
        Reaction reaction;
        std::function<void (AppUnderTest&, const Run&)> checkKept;
    };

    // Writes the text as it stands, without the XML that app.writeSettings would produce, which is
    // how a malformed file gets onto the disk. The folder is created first because no earlier run
    // may have made it.
    void writeSettingsText (AppUnderTest& app, const juce::String& text)
    {
        app.getSettingsFile().getParentDirectory().createDirectory();
        app.getSettingsFile().replaceWithText (text);
    }

    // Puts the named variant of the synth where the application looks for it. "missing" and
    // "not-a-plugin" are made here; any other name must be a folder under
    // SORVENAX_TEST_FAULT_SYNTHS_DIR that holds a SorvenaX.so. Call it before the start.
    void useSynth (AppUnderTest& app, const juce::String& variant)
    {
        auto target = app.getSynthFolder().getChildFile ("SorvenaX.so");
        // Removing the old entry is all that "missing" needs. For the other variants it makes sure
        // that the new text or link does not meet an existing entry.
        target.deleteFile();

        if (variant == "missing")
            return;

        if (variant == "not-a-plugin")
        {
            target.replaceWithText ("#!/bin/sh\necho this is not a plug-in\n");
            return;
        }

        // The file the call is made on is what the link points to, and the argument is where the
        // link appears. For "no-editor" the link in the synth folder leads to
        // no-editor/SorvenaX.so in the test directory; true lets it replace an existing file.
        juce::File (SORVENAX_TEST_FAULT_SYNTHS_DIR).getChildFile (variant).getChildFile ("SorvenaX.so")
            .createSymbolicLink (target, true);
    }

    // The name under which the application is expected to set aside a settings file it could not
    // use, in the same folder as the original.
    juce::File unreadableCopyOf (AppUnderTest& app)
    {
        return app.getSettingsFile().getSiblingFile ("SorvenaX.settings.unreadable");
    }

    // The copy has to match the earlier file in full, so a user could still repair it by hand. The
    // comparison uses the text read back from the disk before the start, not the text the case
    // meant to write.
    void expectUnreadableFileKept (AppUnderTest& app, const Run& run)
    {
        ASSERT_TRUE (unreadableCopyOf (app).existsAsFile());
        EXPECT_EQ (unreadableCopyOf (app).loadFileAsString(), run.settingsBefore);
    }

    // The stand-in synth's state as it starts.
    juce::String defaultSound()
    {
        // If no instance can be created the block stays empty and encodes as "0.", which then
        // fails the comparison with a real state instead of passing unnoticed.
        juce::MemoryBlock state;

        if (auto synth = SynthFixture::createVst2Instance())
            synth->getStateInformation (state);

        return state.toBase64Encoding();
    }

    // A stored state the synth was not given: it played its default sound,
    // and the text is in the copy beside the file.
    void expectRefusedStateKept (AppUnderTest& app, const Run& run)
    {
        expectUnreadableFileKept (app, run);
        EXPECT_EQ (app.readSettings()["filterState"], defaultSound());
    }

    // For starts that end at an alert: the application must not have rewritten the file at all, so
    // the full texts are compared and not single keys.
    void expectSettingsUntouched (AppUnderTest&, const Run& run)
    {
        EXPECT_EQ (run.settingsAfter, run.settingsBefore);
    }

    // Asks just for the presence of the keys, not for their values: in several cases the stored
    // value was unusable and the application is free to replace it with its own.
    void expectOrderlyQuitWroteEverything (AppUnderTest& app, const Run&)
    {
        const auto settings = app.readSettings();

        for (auto* key : { "filterState", "windowX", "windowY", "audioSetup", "shouldMuteInput" })
            EXPECT_TRUE (settings.containsKey (key)) << key;
    }

    // Returns 0 when xdotool fails or prints no number. The caller must reject 0 before it sends a
    // signal, because kill with pid 0 reaches the whole process group, the test itself included.
    int pidOfWindow (const XvfbServer& x, const juce::String& windowId)
    {
        auto pid = x.run ({ "xdotool", "getwindowpid", windowId });
        return pid.has_value() ? pid->trim().getIntValue() : 0;
    }

    // Starts the application, waits for the window or alert the reaction calls for, ends it as a
    // user would and collects the traces. The fault must already be arranged. Failures in here are
    // recorded with EXPECT and ADD_FAILURE because the ASSERT macros return without a value and so
    // cannot be used in a function that returns a Run.
    Run runApp (XvfbServer& x, AppUnderTest& app, Reaction reaction)
    {
        Run run;
        // Read after the case was arranged and before the start, the last moment at which the text
        // is certain not to be the application's work.
        run.settingsBefore = app.getSettingsFile().existsAsFile() ? app.getSettingsFile().loadFileAsString() : juce::String();

        EXPECT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

        if (reaction == Reaction::missingAlert || reaction == Reaction::instanceAlert)
        {
            // Declared outside the wait so that the window found by the last look is still known
            // afterwards. If none was found, no key is sent and the function goes on to the wait
            // for the exit.
            std::optional<juce::String> alert;
            EXPECT_TRUE (waitUntil ([&] { return (alert = x.findVisibleWindowNamed ("Sorvena")).has_value(); }, startTimeoutMs))
                << "no alert came up\n" << app.getOutput();

            // The user reads it and presses OK.
            if (alert.has_value())
            {
                // A window can be visible before it takes keys. Without the pause Return could
                // arrive too early and be lost, and the wait for the exit would run out.
                juce::Thread::sleep (300);
                x.pressKey ("Return");
            }
        }
        else if (auto id = app.waitForMainWindow (startTimeoutMs))
        {
            // The bounds are taken before the close, as there is nothing to measure afterwards. If
            // they never settle, the close button is not pressed and control falls through to the
            // wait at the end.
            if (auto bounds = app.waitForSettledBounds (*id))
            {
                run.window = *bounds;
                run.exitCode = app.closeWithTheCloseButton();
                // Read once the close has returned, so that what the application saves on its way
                // out is included.
                run.settingsAfter = app.getSettingsFile().existsAsFile() ? app.getSettingsFile().loadFileAsString() : juce::String();
                return run;
            }
        }
        else
        {
            ADD_FAILURE() << "no window came up\n" << app.getOutput();
        }

        // Reached after an alert and after a window that did not come up or settle. Following an
        // alert the application should end by itself; after 20 seconds without an end the exit
        // code stays empty and the test body reports it.
        run.exitCode = app.waitForExit (20000);
        run.settingsAfter = app.getSettingsFile().existsAsFile() ? app.getSettingsFile().loadFileAsString() : juce::String();
        return run;
    }

    // The size of the virtual display that the checks reckon with. Its centre is (640, 400), the
    // point a centred window is measured against.
    const juce::Rectangle<int> screen { 0, 0, 1280, 800 };

    // The whole window has to lie on the screen, not just its corner: a window 400 wide passes
    // with its left edge at 880 (880 + 400 = 1280) and fails at 881.
    void expectOnScreen (AppUnderTest&, const Run& run)
    {
        EXPECT_TRUE (screen.contains (run.window)) << run.window.toString();
    }

    // Builds the table afresh at each call. A row's position is the parameter of its test, so a
    // row inserted in the middle renumbers the ones after it. Broken files expect a centred
    // window, as no position can be read from them; a single bad value in a good file mostly
    // expects a plain window.
    std::vector<FaultCase> faultCases()
    {
        // Returns an arrange step for later. The text is captured by value because the step runs
        // long after this call's parameter is gone.
        const auto settingsText = [] (juce::String text) { return [text] (AppUnderTest& app) { writeSettingsText (app, text); }; };
        // Makes an arrange step that stores an otherwise good file with one value replaced. The
        // key is kept as a bare pointer, so it has to be a string literal or something else that
        // lives as long as the table.
        const auto withValue = [] (const char* key, juce::String value)
        {
            return [key, value] (AppUnderTest& app)
            {
                auto values = storedByAnEarlierRun();
                values.set (key, value);
                app.writeSettings (values);
            };
        };

        return {
            { "settings missing",           [] (AppUnderTest&) {},                      Reaction::centredWindow, expectOrderlyQuitWroteEverything },
            { "settings empty",             settingsText (""),                          Reaction::centredWindow, expectOrderlyQuitWroteEverything },
            { "settings not XML",           settingsText ("volume = 11\n"),             Reaction::centredWindow, expectUnreadableFileKept },
            { "settings with another root", settingsText ("<?xml version=\"1.0\"?>\n<SETTINGS><VALUE name=\"windowX\" val=\"5\"/></SETTINGS>"),
                                                                                        Reaction::centredWindow, expectUnreadableFileKept },
            { "settings truncated mid-write", [] (AppUnderTest& app)
                                            {
                                                app.writeSettings (storedByAnEarlierRun());
                                                // A valid file is written and read back first, so
                                                // that the cut falls in the middle of the real
                                                // format and not in an imitation of it.
                                                const auto whole = app.getSettingsFile().loadFileAsString();
                                                writeSettingsText (app, whole.substring (0, whole.length() / 2));
                                            },
                                                                                        Reaction::centredWindow, expectUnreadableFileKept },
            { "settings edited by hand, cut inside a multi-byte character", [] (AppUnderTest& app)
                                            {
                                                // The framework writes such characters as references; an editor
                                                // writes their bytes. Here the file ends after the first of three.
                                                app.getSettingsFile().getParentDirectory().createDirectory();
                                                const char text[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                                    "  <VALUE name=\"windowX\" val=\"100\"/>\n"
                                                                    "  <VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP audioOutputDeviceName=&quot;Studio \xe2";
                                                // Written as raw bytes because the text ends in an
                                                // incomplete UTF-8 sequence. The - 1 leaves out the
                                                // literal's terminating zero, which would otherwise
                                                // be one more byte in the file.
                                                app.getSettingsFile().replaceWithData (text, sizeof (text) - 1);
                                            },                                          Reaction::centredWindow, expectUnreadableFileKept },
            { "settings binary garbage",    [] (AppUnderTest& app)
                                            {
                                                app.getSettingsFile().getParentDirectory().createDirectory();
                                                juce::MemoryBlock garbage (4096);
                                                // The fixed seed gives the same 4096 bytes on each
                                                // run, so a failure can be repeated.
                                                juce::Random (42).fillBitsRandomly (garbage.getData(), garbage.getSize());
                                                app.getSettingsFile().replaceWithData (garbage.getData(), garbage.getSize());
                                            },                                          Reaction::centredWindow, expectUnreadableFileKept },
            { "settings nested 200,000 deep", settingsText ("<PROPERTIES><VALUE name=\"windowX\">" + juce::String::repeatedString ("<a>", 200000)
                                                           + juce::String::repeatedString ("</a>", 200000) + "</VALUE></PROPERTIES>"),
                                                                                        Reaction::centredWindow, expectUnreadableFileKept },
            { "audioSetup text nested 200,000 deep", [] (AppUnderTest& app)
                                            {
                                                // Stored as text: the reader nests it only when it parses the value.
                                                auto values = storedByAnEarlierRun();
                                                // 200,000 opening tags of three characters and as
                                                // many closing tags of four: about 1.4 million
                                                // characters that are well formed and differ from
                                                // ordinary XML just in their depth.
                                                values.set ("audioSetup", juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000));
                                                app.writeSettings (values);
                                            },
                                                                                        Reaction::window, expectOrderlyQuitWroteEverything },
            { "filterState not decodable",  withValue ("filterState", "%%% not base 64 %%%"), Reaction::window, expectOrderlyQuitWroteEverything },
            { "filterState empty (0.)",     withValue ("filterState", "0."),            Reaction::window, expectOrderlyQuitWroteEverything },
            { "filterState program claiming 1224 parameters in 60 bytes",
                                            withValue ("filterState", SavedStateBlobs::program (1224, { 0.5f }).toBase64Encoding()),
                                                                                        Reaction::window, expectRefusedStateKept },
            { "filterState bank whose program length overflows",
                                            withValue ("filterState", SavedStateBlobs::bank (2, { SavedStateBlobs::program (0x40000000, { 0.5f }),
                                                                                                 SavedStateBlobs::program (1, { 0.5f }) }).toBase64Encoding()),
                                                                                        Reaction::window, expectRefusedStateKept },
            { "windowX/windowY huge",       [] (AppUnderTest& app) { auto v = storedByAnEarlierRun(); v.set ("windowX", "2147483647"); v.set ("windowY", "99999"); app.writeSettings (v); },
                                                                                        Reaction::window, expectOnScreen },
            { "windowX/windowY negative",   [] (AppUnderTest& app) { auto v = storedByAnEarlierRun(); v.set ("windowX", "-50000"); v.set ("windowY", "-7"); app.writeSettings (v); },
                                                                                        Reaction::window, expectOnScreen },
            { "windowX/windowY not numbers", [] (AppUnderTest& app) { auto v = storedByAnEarlierRun(); v.set ("windowX", "left"); v.set ("windowY", "top"); app.writeSettings (v); },
                                                                                        Reaction::window, expectOnScreen },
            { "audioSetup names a device that is not there",
                                            withValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Studio Interface 8x8\" audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"128\"/>"),
                                                                                        Reaction::window,
                                            [] (AppUnderTest& app, const Run&)
                                            {
                                                // The user's interface may just be unplugged: its setup stays.
                                                EXPECT_TRUE (app.readSettings()["audioSetup"].contains ("Studio Interface 8x8"));
                                            } },
            { "settings folder unusable",   [] (AppUnderTest& app)
                                            {
                                                // A file where the folder should be: nothing can be saved,
                                                // whoever runs the test (root ignores permissions).
                                                app.getSettingsFile().getParentDirectory().replaceWithText ("not a folder");
                                            },                                          Reaction::centredUnsaved,
                                            [] (AppUnderTest& app, const Run&)
                                            {
                                                // The file that blocks the folder must still be
                                                // there with its text: the application may not clear
                                                // it away to make room for its own.
                                                EXPECT_EQ (app.getSettingsFile().getParentDirectory().loadFileAsString(), "not a folder");
                                            } },
            { "synth missing",              [] (AppUnderTest& app) { app.writeSettings (storedByAnEarlierRun()); useSynth (app, "missing"); },
                                                                                        Reaction::missingAlert, expectSettingsUntouched },
            { "synth file is not a plug-in", [] (AppUnderTest& app) { app.writeSettings (storedByAnEarlierRun()); useSynth (app, "not-a-plugin"); },
                                                                                        Reaction::instanceAlert, expectSettingsUntouched },
            { "synth fails to instantiate", [] (AppUnderTest& app) { app.writeSettings (storedByAnEarlierRun()); useSynth (app, "no-instance"); },
                                                                                        Reaction::instanceAlert, expectSettingsUntouched },
            { "synth without editor",       [] (AppUnderTest& app) { useSynth (app, "no-editor"); },
                                                                                        Reaction::centredWindow,
                                            [] (AppUnderTest&, const Run& run)
                                            {
                                                // The generic editor lists the synth's parameters.
                                                EXPECT_GT (run.window.getWidth(), 200);
                                                EXPECT_GT (run.window.getHeight(), 80);
                                            } },
            { "synth editor 1 x 1 until shown", [] (AppUnderTest& app) { useSynth (app, "tiny-editor"); },
                                                                                        Reaction::window,
                                            [] (AppUnderTest&, const Run& run)
                                            {
                                                // A window sized from the editor's first 1 x 1 would
                                                // fail here; the size has to follow the editor once
                                                // it is shown.
                                                EXPECT_GE (run.window.getWidth(), 400);
                                                EXPECT_GE (run.window.getHeight(), 300);
                                            } },
            { "synth refuses the main-bus layout", [] (AppUnderTest& app) { useSynth (app, "refuses-layout"); },
                                                                                        Reaction::centredWindow, expectOrderlyQuitWroteEverything },
        };
    }
}

// The parameter is the row number in faultCases(), not the row itself.
class FaultMatrix : public ::testing::TestWithParam<size_t> {};

TEST_P (FaultMatrix, NoCrashDocumentedReactionNothingLost)
{
    const auto cases = faultCases();
    // Guards the index in case numFaultCases is larger than the table; without it the next line
    // would read past the end of the vector.
    ASSERT_LT (GetParam(), cases.size());
    const auto fault = cases[GetParam()];
    SCOPED_TRACE (fault.name);

    // The display is declared before the application and so is destroyed after it: the application
    // does not lose its X server while it is being cleaned up.
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    // The fault has to be in place before runApp, which records the settings as they are at that
    // moment and then starts the application.
    fault.arrange (app);

    const auto run = runApp (x, app, fault.reaction);

    // Ends the test here when there is no exit code, since the next check dereferences it.
    ASSERT_TRUE (run.exitCode.has_value()) << "the application did not end\n" << app.describeWhyItDidNotClose() << app.getOutput();
    // A start that failed says so to whoever launched it.
    const bool startFails = fault.reaction == Reaction::missingAlert || fault.reaction == Reaction::instanceAlert;
    EXPECT_EQ (*run.exitCode, startFails || fault.reaction == Reaction::centredUnsaved ? 1 : 0) << app.getOutput();

    // Centred within a few pixels: a resizable window gains its border after placement.
    if (fault.reaction == Reaction::centredWindow || fault.reaction == Reaction::centredUnsaved)
    {
        // With a tolerance of 8 the window's centre may lie between 632 and 648 across and between
        // 392 and 408 down.
        EXPECT_NEAR (run.window.getCentreX(), screen.getCentreX(), 8) << run.window.toString();
        EXPECT_NEAR (run.window.getCentreY(), screen.getCentreY(), 8) << run.window.toString();
    }

    fault.checkKept (app, run);
}

// The cases are built once the framework runs; their count is fixed here.
constexpr size_t numFaultCases = 24;

// Ties the constant to the table. With a 25th row and the constant still at 24, the new row would
// get no test of its own, and this check fails to say so.
TEST (FaultMatrixTable, HasTheCountTheSuiteRuns)
{
    EXPECT_EQ (faultCases().size(), numFaultCases);
}

// The end of the range is exclusive: the parameters run from 0 to 23, one for each row.
INSTANTIATE_TEST_SUITE_P (Cases, FaultMatrix, ::testing::Range<size_t> (0, numFaultCases));

//==============================================================================
// Quit requests from the platform (SIGTERM at logout) while something modal is open.
namespace
{
// Voluntary context switches of all the process's threads: each sleep and
// each wait that ends is one. A loop that sleeps 1 ms between looks makes
// about a thousand a second; the idle window, about a hundred.
double wakeUpsPerSecond (pid_t pid, int overMs)
{
    // Each folder under task is one thread, and its status file has a line with the count after
    // the colon. Matching the start of the line leaves out nonvoluntary_ctxt_switches, which
    // counts preemptions and not waits.
    const auto count = [pid]
    {
        long long total = 0;

        for (const auto& task : juce::File ("/proc/" + juce::String ((int) pid) + "/task").findChildFiles (juce::File::findDirectories, false))
            for (auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
                if (line.startsWith ("voluntary_ctxt_switches:"))
                    total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return total;
    };

    const auto before = count();
    juce::Thread::sleep (overMs);
    // Scales the difference to one second: 600 switches over 2000 ms give 600 * 1000 / 2000 = 300.
    return (double) (count() - before) * 1000.0 / overMs;
}

// Lies between the idle window at about 100 and a 1 ms polling loop at about 1000, with room on
// both sides for a slow or busy machine.
constexpr double busyWakeUpsPerSecond = 400.0;
}

// Opens something modal over the running application, checks that it waits quietly, then sends
// SIGTERM and expects the same orderly end as from the close button. Tests write their settings,
// if any, before they call quitWhile.
class QuitWhileModal : public ::testing::Test
{
protected:
    XvfbServer x;
    AppUnderTest app;

    // Pass the title of the modal window if it has one to look for; with an empty name any
    // additional visible window counts as the modal one. An ASSERT that fails in here leaves this
    // function but not the calling test.
    void quitWhile (const std::function<void (juce::Rectangle<int>)>& openSomethingModal, const juce::String& modalWindowName)
    {
        ASSERT_TRUE (x.isRunning());
        ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

        auto id = app.waitForMainWindow (startTimeoutMs);
        ASSERT_TRUE (id.has_value()) << app.getOutput();
        auto window = app.waitForSettledBounds (*id);
        ASSERT_TRUE (window.has_value());
        const auto pid = pidOfWindow (x, *id);
        ASSERT_GT (pid, 0);

        juce::Thread::sleep (500);
        // Counted before the modal window opens. The pause ahead of it lets windows that appear
        // shortly after the main one be part of the count and not be taken for the menu.
        const auto windowsBefore = app.findVisibleWindows().size();
        openSomethingModal (*window);

        EXPECT_TRUE (waitUntil ([&]
        {
            return modalWindowName.isNotEmpty() ? x.findVisibleWindowNamed (modalWindowName).has_value()
                                                : app.findVisibleWindows().size() > windowsBefore;
        }, 10000)) << "nothing modal opened";

        // Measured for two seconds while the modal window is open and before the signal, so that
        // the work of shutting down is not counted. At the limit of 400 that is 800 wake-ups.
        EXPECT_LT (wakeUpsPerSecond (pid, 2000), busyWakeUpsPerSecond) << "busy while it waits for the user";

        ::kill (pid, SIGTERM);

        const auto exitCode = app.waitForExit (10000);
        ASSERT_TRUE (exitCode.has_value()) << "the application did not end\n" << app.getOutput();
        EXPECT_EQ (*exitCode, 0);

        // The process has ended by now, so the file is no longer being written. All five keys show
        // that the quit took the full saving path although something modal was open.
        const auto settings = app.readSettings();
        for (auto* key : { "filterState", "windowX", "windowY", "audioSetup", "shouldMuteInput" })
            EXPECT_TRUE (settings.containsKey (key)) << key;
    }
};

TEST_F (QuitWhileModal, OptionsMenuOpen)
{
    const auto sound = SynthFixture::aUsersSoundAsText();
    ASSERT_TRUE (sound.isNotEmpty());
    // Just the sound is stored, so the other four keys that quitWhile looks for have to come from
    // this run.
    app.writeSettings ([&] { juce::StringPairArray values; values.set ("filterState", sound); return values; }());

    quitWhile ([this] (juce::Rectangle<int> window)
    {
        // The result is not needed here: quitWhile itself waits for one more visible window than
        // before.
        OptionsMenuClicks::open (x, app, window);
    }, {});

    // Dismissed with no command run: the sound the user had is what is stored.
    EXPECT_TRUE (app.readSettings()["filterState"] == sound) << "the menu ran a command";
}

TEST_F (QuitWhileModal, SettingsDialogOpen)
{
    quitWhile ([this] (juce::Rectangle<int> window)
    {
        // A click can miss while the menu is still coming up, so menu and click are tried up to
        // three times. The condition looks for the dialog first, so no further menu is opened once
        // it is there.
        for (int attempt = 0; attempt < 3 && ! x.findVisibleWindowNamed ("Audio/MIDI Settings").has_value(); ++attempt)
        {
            if (auto menu = OptionsMenuClicks::open (x, app, window))
                x.click (OptionsMenuClicks::firstItemOf (*menu));

            // The result is dropped on purpose: the loop condition looks again, and after the last
            // attempt quitWhile reports a dialog that did not open.
            waitUntil ([&] { return x.findVisibleWindowNamed ("Audio/MIDI Settings").has_value(); }, 3000);
        }
    }, "Audio/MIDI Settings");
}

// The missing-synth alert comes before the window: a quit request then ends
// the start as the alert's OK would, with the start's failure code.
TEST_F (QuitWhileModal, MissingSynthAlertShowing)
{
    // Does not go through quitWhile, which waits for a main window that never comes in this case.
    ASSERT_TRUE (x.isRunning());
    app.writeSettings (storedByAnEarlierRun());
    // Taken from the disk after the write and before the start, for the comparison at the end.
    const auto before = app.getSettingsFile().loadFileAsString();
    useSynth (app, "missing");
    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));

    ASSERT_TRUE (waitUntil ([&] { return x.findVisibleWindowNamed ("Sorvena").has_value(); }, startTimeoutMs))
        << "no alert came up\n" << app.getOutput();
    juce::Thread::sleep (300);
    // No main window exists to ask for its process, so the pid comes from the application fixture.
    EXPECT_LT (wakeUpsPerSecond (app.getPid(), 2000), busyWakeUpsPerSecond) << "busy while it waits for the user";
    ASSERT_TRUE (app.sendSignal (SIGTERM));

    const auto exitCode = app.waitForExit (10000);
    ASSERT_TRUE (exitCode.has_value()) << "the application did not end\n" << app.getOutput();
    EXPECT_EQ (*exitCode, 1) << app.describeEnding();
    // A start that failed must leave the settings as they were, also when a signal ended it and
    // not the OK button.
    EXPECT_EQ (app.getSettingsFile().loadFileAsString(), before);
}
