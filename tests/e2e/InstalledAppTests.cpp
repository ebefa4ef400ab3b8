// The application binary as it is installed, not the test build: it looks for
// the synth in the system's plug-in folder and reads the all-users settings
// file. The test puts its files "there" for the one process it starts only:
// that process runs in a mount namespace of its own, in which folders of the
// test are bind-mounted over the system folders. Nothing is written to the
// real /usr/lib/vst, /usr/lib/vst3 or /var.
#include "support/AppUnderTest.h"
#include "wrapper/state/SavedStateCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sorvenax;

namespace
{
    constexpr int startTimeoutMs = 30000;

    const juce::String systemPluginFolder { "/usr/lib/vst" };
    const juce::String systemVst3Folder { "/usr/lib/vst3" };
    const juce::String allUsersSettingsRoot { "/var" };

    struct Overlay
    {
        juce::String systemFolder;
        juce::File replacement;
    };

    class TempFolder
    {
    public:
        TempFolder() : folder (juce::File::createTempFile ("sorvenax-installed")) { folder.createDirectory(); }
        ~TempFolder()                                                           { folder.deleteRecursively(); }

        const juce::File& get() const noexcept   { return folder; }

    private:
        juce::File folder;
    };

    // The command, run with each replacement bind-mounted over its system
    // folder in a mount namespace that nothing else shares. A system folder
    // that does not exist is made there only, in a writable layer over its
    // parent whose changes go to a temporary folder; those come first, as the
    // layer hides what is mounted below the parent.
    juce::StringArray withPrivateMounts (std::vector<Overlay> overlays, const juce::StringArray& command)
    {
        static const TempFolder layers;
        std::stable_partition (overlays.begin(), overlays.end(),
                               [] (const Overlay& overlay) { return ! juce::File (overlay.systemFolder).isDirectory(); });
        juce::String script;
        juce::StringArray positional;

        for (const auto& overlay : overlays)
        {
            const auto layer = layers.get().getNonexistentChildFile ("layer", {});
            layer.getChildFile ("upper").createDirectory();
            layer.getChildFile ("work").createDirectory();

            script << "{ [ -d \"$2\" ] || { mount -t overlay overlay -o \"lowerdir=${2%/*},upperdir=$3/upper,workdir=$3/work\" \"${2%/*}\""
                      " && mkdir \"$2\"; }; } && mount --bind \"$1\" \"$2\" && shift 3 && ";
            positional.add (overlay.replacement.getFullPathName());
            positional.add (overlay.systemFolder);
            positional.add (layer.getFullPathName());
        }

        script << "exec \"$@\"";

        juce::StringArray argv { "unshare", "--mount", "--propagation", "private", "--", "/bin/sh", "-c", script, "sh" };
        argv.addArray (positional);
        argv.addArray (command);
        return argv;
    }

    // Needs the right to make mount namespaces (root, or a container allowed to).
    bool privateMountsWork()
    {
        static const bool works = []
        {
            TempFolder empty, emptyVst3;
            return SpawnedProcess::run (withPrivateMounts ({ { systemPluginFolder, empty.get() }, { systemVst3Folder, emptyVst3.get() } },
                                                           { "/bin/true" })).has_value();
        }();

        return works;
    }

    // A plug-in folder holding only a copy of the built synth.
    void installSynthInto (const TempFolder& pluginFolder)
    {
        ASSERT_TRUE (juce::File (SORVENAX_TEST_VST2_FILE).copyFileTo (pluginFolder.get().getChildFile ("SorvenaX.so")));
    }

    // No JACK server, and no leak check in a sanitizer build: the installed
    // binary lets the framework unload libX11 at exit, so what libX11 keeps
    // can no longer be named and told apart (the test build keeps it loaded
    // and is leak-checked with the same code), and a traced process could
    // not stop the world with ptrace for the check anyway.
    SpawnedProcess::Environment installedAppEnvironment()
    {
        return { { "JACK_NO_START_SERVER", "1" },
                 { "ASAN_OPTIONS", juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {}) + ":detect_leaks=0" } };
    }
}

TEST (InstalledApp, LoadsTheSynthFromTheSystemPluginFolder)
{
    if (! privateMountsWork())
        GTEST_SKIP() << "no private mount namespace can be made here";

    TempFolder pluginFolder;
    installSynthInto (pluginFolder);

    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.start (x, installedAppEnvironment(), withPrivateMounts ({ { systemPluginFolder, pluginFolder.get() } },
                                                          { SORVENAX_INSTALLED_APP })));

    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());
    EXPECT_FALSE (x.findVisibleWindowNamed ("Sorvena").has_value()) << "the missing-synth alert came up";

    // The synth's editor restyled the window: a near-black title bar with no
    // title painted on it, from the "Options" button to the window buttons.
    juce::Thread::sleep (500);
    const auto screen = x.takeScreenshot();
    ASSERT_TRUE (screen.isValid());

    for (int px = window->getX() + 100; px < window->getRight() - 70; px += 3)
        for (int py = window->getY() + 5; py < window->getY() + 22; py += 4)
            ASSERT_EQ (screen.getPixelAt (px, py), juce::Colour (0xff101010)) << "title bar at " << px << ", " << py;

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    // Only a loaded synth has a state to store.
    EXPECT_TRUE (app.readSettings()["filterState"].containsChar ('.')) << app.getOutput();
}

// Linux keeps VST 3 bundles in a folder of their own: without the VST 2 file
// the synth's VST 3 form is loaded from there.
TEST (InstalledApp, LoadsTheVst3FormFromTheSystemVst3FolderWithoutTheVst2File)
{
    if (! privateMountsWork())
        GTEST_SKIP() << "no private mount namespace can be made here";

    TempFolder emptyPluginFolder, vst3Folder;
    ASSERT_TRUE (juce::File (SORVENAX_TEST_VST3_BUNDLE).copyDirectoryTo (vst3Folder.get().getChildFile ("SorvenaX.vst3")));

    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.start (x, installedAppEnvironment(),
                            withPrivateMounts ({ { systemPluginFolder, emptyPluginFolder.get() }, { systemVst3Folder, vst3Folder.get() } },
                                               { SORVENAX_INSTALLED_APP })));

    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    ASSERT_TRUE (app.waitForSettledBounds (*id).has_value());
    juce::Thread::sleep (500);
    EXPECT_FALSE (x.findVisibleWindowNamed ("Sorvena").has_value()) << "the missing-synth alert came up";

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    // The stored sound is in the VST 3 host's form, not in the VST 2 one.
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (app.readSettings()["filterState"])) << app.getOutput();
    EXPECT_TRUE (SavedStateCheck::canLoadVst3 (state.getData(), state.getSize()));
    EXPECT_FALSE (SavedStateCheck::canLoadVst2 (state.getData(), state.getSize(), 1224, 0, 8));
}

TEST (InstalledApp, OpensTheSynthFileAtTheSystemPathAndSaysWhenItIsMissing)
{
    TempFolder emptyPluginFolder, work;
    const auto trace = work.get().getChildFile ("trace");
    juce::StringArray command { "strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace.getFullPathName(), SORVENAX_INSTALLED_APP };

    TempFolder emptyVst3Folder;

    if (privateMountsWork())
        command = withPrivateMounts ({ { systemPluginFolder, emptyPluginFolder.get() }, { systemVst3Folder, emptyVst3Folder.get() } },
                                     command);
    else if (juce::File (systemPluginFolder).getChildFile ("SorvenaX.so").exists()
              || juce::File (systemVst3Folder).getChildFile ("SorvenaX.vst3").exists())
        GTEST_SKIP() << "a synth is installed and no private mount namespace can hide it";

    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;
    ASSERT_TRUE (app.start (x, installedAppEnvironment(), command));

    std::optional<juce::String> alert;
    ASSERT_TRUE (waitUntil ([&] { return (alert = x.findVisibleWindowNamed ("Sorvena")).has_value(); }, startTimeoutMs))
        << "no alert came up\n" << app.getOutput();

    juce::Thread::sleep (300);
    x.pressKey ("Return");

    // A start without a synth is a failed start.
    const auto exitCode = app.waitForExit (20000);
    ASSERT_TRUE (exitCode.has_value()) << app.getOutput();
    EXPECT_EQ (*exitCode, 1);

    // The existence tests open exactly the installed files for reading: the
    // VST 2 file, and without it the VST 3 bundle.
    const auto opened = trace.loadFileAsString();

    for (const auto* path : { "/usr/lib/vst/SorvenaX.so", "/usr/lib/vst3/SorvenaX.vst3" })
        EXPECT_TRUE (opened.contains ("open(\"" + juce::String (path) + "\", O_RDONLY)")
                     || opened.contains ("openat(AT_FDCWD, \"" + juce::String (path) + "\", O_RDONLY)"))
            << path << "\n" << opened.fromFirstOccurrenceOf ("/usr/lib/vst", true, false).substring (0, 400);
    EXPECT_FALSE (app.getSettingsFile().exists());
}

TEST (InstalledApp, TakesWhatTheUserFileLacksFromTheAllUsersFileAndNeverWritesIt)
{
    if (! privateMountsWork())
        GTEST_SKIP() << "no private mount namespace can be made here";

    TempFolder pluginFolder, allUsersRoot;
    installSynthInto (pluginFolder);

    const auto allUsersFile = allUsersRoot.get().getChildFile (".SorvenaX").getChildFile ("SorvenaX.settings");
    AppUnderTest::writeSettingsFile (allUsersFile, []
    {
        juce::StringPairArray values;
        values.set ("windowX", "150");
        values.set ("windowY", "300");
        return values;
    }());
    const auto allUsersText = allUsersFile.loadFileAsString();

    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    AppUnderTest app;

    // The user's own value wins where there is one.
    app.writeSettings ([]
    {
        juce::StringPairArray values;
        values.set ("windowY", "90");
        return values;
    }());

    ASSERT_TRUE (app.start (x, installedAppEnvironment(), withPrivateMounts ({ { systemPluginFolder, pluginFolder.get() },
                                                            { allUsersSettingsRoot, allUsersRoot.get() } },
                                                          { SORVENAX_INSTALLED_APP })));

    auto id = app.waitForMainWindow (startTimeoutMs);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    auto window = app.waitForSettledBounds (*id);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (window->getPosition(), juce::Point<int> (150, 90));

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);

    EXPECT_EQ (app.readSettings()["windowX"], "150");
    EXPECT_EQ (allUsersFile.loadFileAsString(), allUsersText);
    EXPECT_EQ (allUsersFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
