// The real application, ended every way a desktop ends one: whatever the
// user did in the synth's editor is in the settings file afterwards, the
// file is always whole, two copies keep each other's work, and an idle
// application writes nothing.
#include "support/AppUnderTest.h"
#include "support/SettingsWriteCounter.h"
#include "support/SynthFixture.h"
#include "standalone/settings/SettingsFileOptions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;
    // A sound of the synth's own making: a made-up one would be refused.
    const juce::String& earlierSound()
    {
        static const auto sound = SynthFixture::aUsersSoundAsText();
        return sound;
    }

    // An earlier run left a sound and a position.
    void writeEarlierRun (AppUnderTest& app)
    {
        juce::StringPairArray values;
        values.set ("filterState", earlierSound());
        values.set ("windowX", "100");
        values.set ("windowY", "80");
        values.set ("audioSetup", "");
        values.set ("shouldMuteInput", "1");
        app.writeSettings (values);
    }

    std::optional<juce::Rectangle<int>> startAndWaitForWindow (AppUnderTest& app, const XvfbServer& x)
    {
        if (! app.start (x, { { "JACK_NO_START_SERVER", "1" } }))
            return std::nullopt;

        if (auto id = app.waitForMainWindow (startTimeoutMs))
            return app.waitForSettledBounds (*id);

        return std::nullopt;
    }

    // The synth's "Volume" knob, turned by a drag as a person would; the
    // editor sits below the 26-pixel title bar.
    juce::Point<int> volumeKnobOf (juce::Rectangle<int> window)   { return window.getPosition() + juce::Point<int> (58, 27 + 118); }

    void turnTheVolumeKnob (const XvfbServer& x, juce::Rectangle<int> window, int pixelsUp = 40)
    {
        x.click ({ window.getCentreX(), window.getY() + 13 });   // the window active first
        juce::Thread::sleep (200);
        x.drag (volumeKnobOf (window), std::vector<juce::Point<int>> ((size_t) pixelsUp / 2, { 0, -2 }));
    }

    juce::String storedSound (AppUnderTest& app)
    {
        return app.readSettings()["filterState"];
    }
}

//==============================================================================
struct Ending
{
    const char* name;
    std::function<void (AppUnderTest&, XvfbServer&)> end;
    std::optional<int> exitCode;            // nothing: ended by a signal
};

void PrintTo (const Ending& ending, std::ostream* os)   { *os << ending.name; }

class EndingKeepsTheSound : public ::testing::TestWithParam<Ending> {};

TEST_P (EndingKeepsTheSound, AfterAnEditInTheSynthsEditor)
{
    const auto& ending = GetParam();
    auto x = std::make_unique<XvfbServer>();
    ASSERT_TRUE (x->isRunning());
    AppUnderTest app;
    writeEarlierRun (app);

    auto window = startAndWaitForWindow (app, *x);
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    juce::Thread::sleep (500);

    turnTheVolumeKnob (*x, *window);
    ending.end (app, *x);

    const auto exitCode = app.waitForExit (15000);
    EXPECT_FALSE (app.isRunning()) << "the application did not end\n" << app.getOutput();
    EXPECT_EQ (exitCode, ending.exitCode) << app.getOutput();

    const auto sound = storedSound (app);
    EXPECT_NE (sound, earlierSound()) << "the edit was lost";
    EXPECT_TRUE (sound.isNotEmpty());
    EXPECT_TRUE (app.getSettingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*_temp*").isEmpty());

    // The edit changed the volume and nothing else.
    const auto firstEdit = SynthFixture::parametersThatDiffer (earlierSound(), sound);
    ASSERT_EQ (firstEdit.size(), 1) << firstEdit.joinIntoString (", ");

    // The next start plays that sound: a second edit there is made to it, so
    // the file then holds both edits and the rest of the earlier sound (a
    // synth that had not been given the stored sound would differ everywhere).
    x = std::make_unique<XvfbServer>();
    window = startAndWaitForWindow (app, *x);
    ASSERT_TRUE (window.has_value()) << app.getOutput();
    juce::Thread::sleep (500);
    turnTheVolumeKnob (*x, *window);
    EXPECT_EQ (app.closeWithTheCloseButton(), 0) << app.describeWhyItDidNotClose();
    EXPECT_EQ (SynthFixture::parametersThatDiffer (sound, storedSound (app)), firstEdit);
}

INSTANTIATE_TEST_SUITE_P (Endings, EndingKeepsTheSound, ::testing::Values (
    // The power cut, the OOM killer, a crash: only what already reached the disk counts.
    Ending { "kill -9 a few seconds later", [] (AppUnderTest& app, XvfbServer&) { juce::Thread::sleep (6000); app.sendSignal (SIGKILL); }, std::nullopt },
    Ending { "the terminal closed (SIGHUP)", [] (AppUnderTest& app, XvfbServer&) { juce::Thread::sleep (300); app.sendSignal (SIGHUP); }, 0 },
    Ending { "two SIGTERMs in a row", [] (AppUnderTest& app, XvfbServer&)
             {
                 juce::Thread::sleep (300);
                 app.sendSignal (SIGTERM);
                 juce::Thread::sleep (50);
                 app.sendSignal (SIGTERM);
             }, 0 },
    Ending { "the X server gone", [] (AppUnderTest&, XvfbServer& x) { juce::Thread::sleep (1500); x.stop(); }, 1 }),
    [] (const auto& testInfo)
    {
        return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });

//==============================================================================
// Copy A changes the sound, copy B is only moved; then both quit. Each one's
// change survives the other's quit, in either order, with an earlier run's
// file or in a new home, where neither copy read a key the other then wrote.
struct TwoCopiesRun
{
    const char* name;
    bool earlierRunsFile;
    bool bothRunningSavesFirst;     // otherwise A's edit reaches the file only at its quit
    bool aClosesFirst;
};

void PrintTo (const TwoCopiesRun& run, std::ostream* os)   { *os << run.name; }

class TwoCopies : public ::testing::TestWithParam<TwoCopiesRun> {};

TEST_P (TwoCopies, EachOnesChangeSurvivesTheOthersQuit)
{
    const auto& run = GetParam();
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest a;

    if (run.earlierRunsFile)
        writeEarlierRun (a);

    AppUnderTest b (a);

    auto windowA = startAndWaitForWindow (a, x);
    ASSERT_TRUE (windowA.has_value()) << a.getOutput();
    auto windowB = startAndWaitForWindow (b, x);
    ASSERT_TRUE (windowB.has_value()) << b.getOutput();

    // B lies over A: it is moved down by its title bar, out of A's way.
    x.click ({ windowB->getCentreX(), windowB->getY() + 13 });
    juce::Thread::sleep (200);
    x.drag ({ windowB->getCentreX(), windowB->getY() + 13 }, std::vector<juce::Point<int>> (30, { 0, 8 }));
    const auto idB = b.waitForMainWindow (1000);
    ASSERT_TRUE (idB.has_value());
    const auto movedB = b.waitForSettledBounds (*idB);
    ASSERT_TRUE (movedB.has_value());
    ASSERT_GT (movedB->getY(), windowB->getY() + 100) << "the window was not moved";

    turnTheVolumeKnob (x, *windowA);
    juce::String soundOfA;

    if (run.bothRunningSavesFirst)
    {
        ASSERT_TRUE (waitUntil ([&]
                                {
                                    const auto stored = a.readSettings();
                                    return stored["windowY"] == juce::String (movedB->getY())
                                        && stored["filterState"].isNotEmpty() && stored["filterState"] != earlierSound();
                                }, 20000)) << a.readSettings().getDescription();
        soundOfA = storedSound (a);
    }

    for (auto* app : run.aClosesFirst ? std::vector<AppUnderTest*> { &a, &b } : std::vector<AppUnderTest*> { &b, &a })
    {
        ASSERT_EQ (app->closeWithTheCloseButton(), 0) << (app == &a ? "A: " : "B: ") << app->describeWhyItDidNotClose();

        if (app == &a && soundOfA.isEmpty())
            soundOfA = storedSound (a);
    }

    ASSERT_TRUE (soundOfA.isNotEmpty());
    ASSERT_NE (soundOfA, earlierSound()) << "A's edit did not take";

    const auto stored = a.readSettings();
    EXPECT_EQ (stored["filterState"], soundOfA) << "B undid A's sound";
    EXPECT_EQ (stored["windowX"], juce::String (movedB->getX())) << "A undid B's move";
    EXPECT_EQ (stored["windowY"], juce::String (movedB->getY())) << "A undid B's move";

    for (auto* key : { "audioSetup", "shouldMuteInput" })
        EXPECT_TRUE (stored.containsKey (key)) << key;
}

INSTANTIATE_TEST_SUITE_P (Homes, TwoCopies, ::testing::Values (
    TwoCopiesRun { "an earlier run's file, A quits first",  true,  false, true },
    TwoCopiesRun { "a new home, A quits first",             false, true,  true },
    TwoCopiesRun { "a new home, B quits first",             false, true,  false }),
    [] (const auto& testInfo)
    {
        return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });

//==============================================================================
// A knob dragged through 500 values is a handful of writes; then an idle
// application writes nothing at all.
TEST (RunningWrites, ABurstIsAHandfulOfWritesAndIdleIsNone)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    writeEarlierRun (app);

    auto window = startAndWaitForWindow (app, x);
    ASSERT_TRUE (window.has_value()) << app.getOutput();

    SettingsWriteCounter writes (app.getSettingsFile());
    ASSERT_TRUE (writes.isWatching());

    // Whatever the start itself stores has been written.
    juce::Thread::sleep (5000);
    writes.reset();

    x.click ({ window->getCentreX(), window->getY() + 13 });
    juce::Thread::sleep (200);
    std::vector<juce::Point<int>> steps (250, { 0, -1 });
    steps.insert (steps.end(), 250, { 0, 1 });
    x.drag (volumeKnobOf (*window), steps);

    juce::Thread::sleep (8000);
    const auto burstWrites = writes.count();
    EXPECT_GE (burstWrites, 1);
    EXPECT_LE (burstWrites, 4);

    writes.reset();
    juce::Thread::sleep (30000);
    EXPECT_EQ (writes.count(), 0) << "written while idle";

    EXPECT_EQ (app.closeWithTheCloseButton(), 0) << app.describeWhyItDidNotClose();
}

//==============================================================================
// A process killed at random moments while it saves without pause: the file
// it leaves is always whole (it parses, and its state matches its checksum),
// and the temporary file a killed save leaves is gone at the next start.
TEST (WholeFile, AHundredKillsDuringSavesNeverLeaveAPartialFile)
{
    const auto home = juce::File::createTempFile ("sorvenax-kills");
    const auto file = home.getChildFile ("SorvenaX.settings");
    home.createDirectory();
    juce::Random random (20261218);
    int leftoversSeen = 0;

    for (int kill = 0; kill < 100; ++kill)
    {
        SCOPED_TRACE (kill);
        SpawnedProcess writer;
        ASSERT_TRUE (writer.start ({ SORVENAX_TEST_SETTINGS_WRITER, "save-loop", file.getFullPathName() }));
        juce::Thread::sleep (30 + random.nextInt (120));
        ::kill (writer.getPid(), SIGKILL);
        writer.waitForExit (5000);

        leftoversSeen += home.findChildFiles (juce::File::findFiles, false, "*_temp*").size();
        ASSERT_LE (home.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 1) << "an earlier leftover stayed";

        if (! file.existsAsFile())
            continue;

        juce::PropertiesFile settings (file, sorvenax::settingsFileOptions ("SorvenaX"));
        ASSERT_TRUE (settings.isValidFile()) << file.loadFileAsString().substring (0, 200);
        const auto state = settings.getValue ("filterState");
        EXPECT_EQ (settings.getValue ("stateChecksum"), juce::String::toHexString ((juce::int64) state.hashCode64()));
    }

    EXPECT_TRUE (file.existsAsFile());
    RecordProperty ("leftoverTemporaryFilesSeen", leftoversSeen);
    home.deleteRecursively();
}
