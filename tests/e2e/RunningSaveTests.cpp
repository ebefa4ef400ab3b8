// What reaches the settings file while the application runs: the holder
// stores a changed synth state, device setup and mute choice; the saver
// writes them a few seconds later, a burst as one write, without undoing
// what another copy of the application wrote, through a symbolic link, and
// never leaving a half-written file or a stale temporary one.
#include "standalone/settings/SettingsFileOptions.h"
#include "standalone/settings/SettingsFileSaver.h"
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/QuietProcessor.h"
#include "support/ScriptedAudioDevice.h"
#include "support/SettingsWriteCounter.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    const auto options = settingsFileOptions ("SorvenaX");

    struct TempFolder
    {
        TempFolder()    { folder.createDirectory(); }
        ~TempFolder()   { folder.deleteRecursively(); }

        File settingsFile() const   { return folder.getChildFile ("SorvenaX.settings"); }

        File folder { File::createTempFile ("sorvenax-saves") };
    };

    StringPairArray onDisk (const File& file)
    {
        PropertiesFile read (file, options);
        EXPECT_TRUE (read.isValidFile());
        return read.getAllProperties();
    }

    void writeFile (const File& file, const StringPairArray& values)
    {
        PropertiesFile write (file, options);

        for (auto& key : values.getAllKeys())
            write.setValue (key, values[key]);

        write.saveIfNeeded();
    }

    StringPairArray values (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        StringPairArray result (false);

        for (auto& [key, value] : pairs)
            result.set (key, value);

        return result;
    }

}

//==============================================================================
// Two copies of the application with the same file: each saves only what it
// changed, so neither undoes the other; on the same key the later save wins.
TEST (SettingsFileSaver, TwoCopiesNeverUndoEachOthersWork)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    writeFile (file, values ({ { "filterState", "4.earlier" }, { "windowX", "10" }, { "windowY", "20" } }));

    PropertiesFile a (file, options), b (file, options);
    SettingsFileSaver saverA (a, options, 3000), saverB (b, options, 3000);

    a.setValue ("filterState", "4.soundOfA");
    ASSERT_TRUE (saverA.saveIfNeeded());

    b.setValue ("windowX", "99");
    ASSERT_TRUE (saverB.saveIfNeeded());

    EXPECT_EQ (onDisk (file), values ({ { "filterState", "4.soundOfA" }, { "windowX", "99" }, { "windowY", "20" } }));

    a.setValue ("windowY", "1");
    b.setValue ("windowY", "2");
    ASSERT_TRUE (saverA.saveIfNeeded());
    ASSERT_TRUE (saverB.saveIfNeeded());
    EXPECT_EQ (onDisk (file)["windowY"], "2");

    // A removal is a change too, and a copy that still holds the old value
    // does not bring it back.
    a.removeValue ("filterState");
    ASSERT_TRUE (saverA.saveIfNeeded());
    b.setValue ("audioSetup", "");
    ASSERT_TRUE (saverB.saveIfNeeded());
    EXPECT_FALSE (onDisk (file).containsKey ("filterState"));
    EXPECT_TRUE (onDisk (file).containsKey ("audioSetup"));

    // Nothing changed: nothing written.
    SettingsWriteCounter writes (file);
    ASSERT_TRUE (writes.isWatching());
    EXPECT_TRUE (saverA.saveIfNeeded());
    saverB.saveBeforeExit();
    EXPECT_EQ (writes.count(), 0);
}

// B moves its window; A saves another key, reading B's position from the
// file; then A is moved away and back within one save delay. The file must
// end with where A's user left A, not with B's position.
TEST (SettingsFileSaver, AChangeAndBackAfterTheOtherCopysWriteIsWritten)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    writeFile (file, values ({ { "windowX", "100" } }));

    PropertiesFile a (file, options), b (file, options);
    SettingsFileSaver saverA (a, options, 3000), saverB (b, options, 3000);

    b.setValue ("windowX", "500");
    ASSERT_TRUE (saverB.saveIfNeeded());
    a.setValue ("filterState", "4.soundOfA");
    ASSERT_TRUE (saverA.saveIfNeeded());
    ASSERT_EQ (onDisk (file)["windowX"], "500");

    // Each move is its own message, as the window's moves are.
    a.setValue ("windowX", "300");
    a.dispatchPendingMessages();
    a.setValue ("windowX", "100");
    a.dispatchPendingMessages();
    ASSERT_TRUE (saverA.saveIfNeeded());

    EXPECT_EQ (onDisk (file), values ({ { "windowX", "100" }, { "filterState", "4.soundOfA" } }));
}

// Two copies in a new home: neither read a key from the file. What each
// stores at its quit without its user having chosen it (where its window
// was placed, its synth's first sound) fills in the file only where the
// other copy wrote nothing; what its user changed is written as always.
TEST (SettingsFileSaver, AValueNobodyChoseFillsInOnlyWhatNoOtherCopyWrote)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    PropertiesFile a (file, options), b (file, options);
    SettingsFileSaver saverA (a, options, 3000), saverB (b, options, 3000);

    b.setValue ("windowX", "500");
    ASSERT_TRUE (saverB.saveIfNeeded());
    a.setValue ("filterState", "4.soundOfA");
    ASSERT_TRUE (saverA.saveIfNeeded());

    SettingsFileSaver::storeUntouched (a, "windowX", "300");
    SettingsFileSaver::storeUntouched (a, "audioSetup", "");
    ASSERT_TRUE (saverA.saveBeforeExit());
    SettingsFileSaver::storeUntouched (b, "filterState", "4.firstSoundOfB");
    SettingsFileSaver::storeUntouched (b, "audioSetup", "<DEVICESETUP/>");
    ASSERT_TRUE (saverB.saveBeforeExit());

    EXPECT_EQ (onDisk (file), values ({ { "windowX", "500" }, { "filterState", "4.soundOfA" }, { "audioSetup", "" } }));

    // A third copy that read the file: a key it holds is stored as any value
    // is; one its user reset (removed) and that is stored again is written;
    // and a value its user changes after an untouched one is a change.
    PropertiesFile c (file, options);
    SettingsFileSaver saverC (c, options, 3000);
    SettingsFileSaver::storeUntouched (c, "windowX", "700");
    c.removeValue ("filterState");
    SettingsFileSaver::storeUntouched (c, "filterState", "4.defaultSound");
    SettingsFileSaver::storeUntouched (c, "windowY", "40");
    c.setValue ("windowY", "41");
    writeFile (file, values ({ { "windowY", "9" } }));
    ASSERT_TRUE (saverC.saveIfNeeded());

    EXPECT_EQ (onDisk (file), values ({ { "windowX", "700" }, { "filterState", "4.defaultSound" }, { "audioSetup", "" }, { "windowY", "41" } }));
}

// The other copy holds the lock: a running save waits a little and tries
// again later; the last save before exit writes all the same.
TEST (SettingsFileSaver, ALockHeldElsewhereDelaysARunningSaveButNotTheLastOne)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    PropertiesFile settings (file, options);
    SettingsFileSaver saver (settings, options, 3000);

    // The framework's lock is per process: another process holds it.
    SpawnedProcess holder;
    const auto said = temp.folder.getChildFile ("holder-output");
    ASSERT_TRUE (holder.start ({ SORVENAX_TEST_SETTINGS_WRITER, "hold-lock", file.getFullPathName(), "3000" }, {}, said));
    ASSERT_TRUE (waitUntil ([&] { return said.loadFileAsString() == "locked\n"; }, 10000)) << said.loadFileAsString();
    settings.setValue ("windowX", "5");
    EXPECT_FALSE (saver.saveIfNeeded (100));
    EXPECT_FALSE (file.existsAsFile());

    saver.saveBeforeExit (100);
    EXPECT_EQ (onDisk (file)["windowX"], "5");
    holder.terminate();
}

// A settings file that is a link to one kept elsewhere (dotfiles in a
// repository): the write goes to the file it points to, the link stays.
TEST (SettingsFileSaver, ASymbolicLinkIsFollowedAndKept)
{
    TempFolder temp;
    const auto real = temp.folder.getChildFile ("dotfiles").getChildFile ("sorvenax.xml");
    real.getParentDirectory().createDirectory();
    writeFile (real, values ({ { "windowX", "1" } }));

    const auto link = temp.settingsFile();
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    PropertiesFile settings (link, options);
    SettingsFileSaver saver (settings, options, 3000);
    settings.setValue ("windowX", "77");
    ASSERT_TRUE (saver.saveIfNeeded());

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (onDisk (real)["windowX"], "77");
    EXPECT_TRUE (real.getParentDirectory().findChildFiles (File::findFiles, false, "*_temp*").isEmpty());
}

// What a killed save leaves behind goes at the next start; nothing else does.
TEST (SettingsFileSaver, ATemporaryFileLeftByAKilledSaveIsRemovedAtTheNextStart)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    writeFile (file, values ({ { "windowX", "1" } }));

    // The framework's names: "_temp", 1 to 8 hex digits (no leading zeros), and
    // a number when that name was taken.
    Array<File> leftovers;
    for (auto* name : { "SorvenaX_temp1a2b3c4d.settings", "SorvenaX_tempf.settings", "SorvenaX_temp1a2b3c4d_2.settings" })
    {
        leftovers.add (temp.folder.getChildFile (name));
        leftovers.getReference (leftovers.size() - 1).replaceWithText (String::repeatedString ("x", 1 << 20));
    }

    // The user's own files that merely look alike.
    Array<File> usersOwn;
    for (auto* name : { "SorvenaX_template.txt", "SorvenaX_template.settings", "SorvenaX_temp.settings",
                        "SorvenaX_temp old.settings", "SorvenaX_tempABCD.settings", "SorvenaX_temp1a2b3c4d5e.settings" })
    {
        usersOwn.add (temp.folder.getChildFile (name));
        usersOwn.getReference (usersOwn.size() - 1).replaceWithText ("mine");
    }

    PropertiesFile settings (file, options);
    SettingsFileSaver saver (settings, options, 3000);

    for (auto& leftover : leftovers)
        EXPECT_FALSE (leftover.exists()) << leftover.getFileName();

    for (auto& own : usersOwn)
        EXPECT_EQ (own.loadFileAsString(), "mine") << own.getFileName();

    EXPECT_EQ (onDisk (file)["windowX"], "1");
}

// The file on disk was damaged after it was read: nothing of another copy's
// can be kept, so every key this copy holds is written.
TEST (SettingsFileSaver, AFileDamagedSinceItWasReadIsWrittenWhole)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    writeFile (file, values ({ { "windowX", "1" }, { "windowY", "2" } }));

    PropertiesFile settings (file, options);
    SettingsFileSaver saver (settings, options, 3000);
    file.replaceWithText ("<PROPERTIES><VALUE name=");

    settings.setValue ("windowX", "3");
    ASSERT_TRUE (saver.saveIfNeeded());
    EXPECT_EQ (onDisk (file), values ({ { "windowX", "3" }, { "windowY", "2" } }));
}

// Changes reach the disk the delay after the first one, however many follow.
TEST (SettingsFileSaver, ABurstOfChangesIsOneWriteAfterTheDelay)
{
    TempFolder temp;
    const auto file = temp.settingsFile();
    PropertiesFile settings (file, options);
    SettingsFileSaver saver (settings, options, 500);
    SettingsWriteCounter writes (file);

    for (int i = 0; i < 500; ++i)
    {
        settings.setValue ("windowX", i);

        if (i % 50 == 0)
            pumpMessages (20);
    }

    EXPECT_EQ (writes.count(), 0) << "written before the delay";
    EXPECT_TRUE (pumpUntil ([&] { return writes.count() > 0; }, 3000));
    pumpMessages (1200);

    EXPECT_EQ (writes.count(), 1);
    EXPECT_EQ (onDisk (file)["windowX"], "499");
}

//==============================================================================
// The holder with the real synth: a reported change is stored within about
// a second, a report that changed nothing stores nothing.
TEST (RunningSave, TheSynthsReportedChangeIsStoredAndARepeatIsNot)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    ASSERT_NE (holder->processor, nullptr);

    pumpMessages (1500);
    EXPECT_FALSE (settings->containsKey ("filterState")) << "stored while nothing changed";

    auto* parameter = holder->processor->getParameters()[0];
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.2f : 0.8f);

    ASSERT_TRUE (pumpUntil ([&] { return settings->containsKey ("filterState"); }, 2500));

    MemoryBlock state;
    holder->processor->getStateInformation (state);
    EXPECT_EQ (settings->getValue ("filterState"), state.toBase64Encoding());

    // The same value again: a report, but no new state.
    int changes = 0;
    struct Counter : ChangeListener { int& n; explicit Counter (int& c) : n (c) {} void changeListenerCallback (ChangeBroadcaster*) override { ++n; } } counter (changes);
    settings->addChangeListener (&counter);
    holder->processor->updateHostDisplay();
    parameter->setValueNotifyingHost (parameter->getValue());
    pumpMessages (1500);
    settings->removeChangeListener (&counter);
    EXPECT_EQ (changes, 0);
}

// A processor whose state changes without a word (as a synth's editor-side
// settings can): the periodic comparison finds it.
TEST (RunningSave, AStateChangedWithoutAReportIsFoundByThePeriodicComparison)
{
    struct SilentlyChanging : QuietProcessor<AudioProcessor>
    {
        SilentlyChanging() : QuietProcessor (BusesProperties().withOutput ("Out", AudioChannelSet::stereo())) {}
        void getStateInformation (MemoryBlock& block) override   { block.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
        String text { "before" };
    };

    HolderTestEnvironment env;
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    holder->stopProcessing();
    holder->processor = std::make_unique<SilentlyChanging>();
    holder->startProcessing();

    static_cast<SilentlyChanging&> (*holder->processor).text = "after";

    const auto intervalMs = PluginStateWatcher::reportCheckIntervalMs * PluginStateWatcher::comparisonIntervalTicks;
    ASSERT_TRUE (pumpUntil ([&] { return settings->containsKey ("filterState"); }, intervalMs + 2000));

    MemoryBlock stored;
    ASSERT_TRUE (stored.fromBase64Encoding (settings->getValue ("filterState")));
    EXPECT_EQ (stored.toString(), "after");
}

// The device setup and the mute choice are stored when they change; a reset
// stores no state until the fresh synth is changed.
TEST (RunningSave, DeviceSetupAndMuteChoiceAreStoredWhenTheyChange)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    pumpMessages (200);
    EXPECT_FALSE (settings->containsKey ("shouldMuteInput"));

    ASSERT_NE (openScriptedDevice (holder->deviceManager, {}, 0, 2, 512), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return settings->getValue ("audioSetup").contains ("Scripted"); }, 2000));

    holder->muteInputValue = false;
    ASSERT_TRUE (pumpUntil ([&] { return settings->getValue ("shouldMuteInput") == "0"; }, 2000));
}

// The whole chain on a real file: 500 parameter changes from the synth give a
// handful of writes, and the last one holds the final state.
TEST (RunningSave, FiveHundredParameterChangesGiveAHandfulOfWrites)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    SettingsFileSaver saver (*settings, options, 3000);
    auto holder = makeApplicationHolder (settings.get());
    ASSERT_NE (holder->processor, nullptr);
    pumpMessages (300);

    SettingsWriteCounter writes (env.getSettingsFile());
    ASSERT_TRUE (writes.isWatching());
    auto* parameter = holder->processor->getParameters()[0];

    for (int i = 0; i < 500; ++i)
    {
        parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
        pumpMessages (4);
    }

    pumpMessages (5000);
    EXPECT_GE (writes.count(), 1);
    EXPECT_LE (writes.count(), 4);

    MemoryBlock state;
    holder->processor->getStateInformation (state);
    EXPECT_EQ (env.readSettingsFromDisk()["filterState"], state.toBase64Encoding().toStdString());
}
