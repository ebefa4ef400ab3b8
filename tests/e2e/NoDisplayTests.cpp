// The real application started where no window can be shown: it says why on
// standard error and ends with a failure code, instead of waiting forever.
#include "support/AppUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    // A display number no X server here uses (test servers take the lowest free ones).
    juce::String displayWithoutServer()
    {
        for (int n = 917;; ++n)
            if (! juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists()
                 && ! juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists())
                return ":" + juce::String (n);
    }

    struct NoDisplayCase
    {
        const char* name;
        bool unsetDisplay;
        juce::String display;
    };
}

TEST (NoDisplay, TheApplicationSaysSoOnStandardErrorAndEndsWithAFailureCode)
{
    const NoDisplayCase cases[] = {
        { "DISPLAY unset",              true,  {} },
        { "DISPLAY empty",              false, "" },
        { "DISPLAY names no server",    false, displayWithoutServer() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto home = juce::File::createTempFile ("sorvenax-no-display-home");
        const auto errors = juce::File::createTempFile ("sorvenax-no-display-stderr");
        const auto settings = home.getChildFile (".SorvenaX/SorvenaX.settings");
        AppUnderTest::writeSettingsFile (settings, [] { juce::StringPairArray v; v.set ("filterState", "4.0ADs.A"); return v; }());
        const auto stored = settings.loadFileAsString();
        ASSERT_TRUE (stored.contains ("4.0ADs.A"));

        // Only the standard error output goes to the file.
        juce::StringArray argv;

        if (c.unsetDisplay)
            argv.addArray ({ "env", "-u", "DISPLAY" });

        argv.addArray ({ "sh", "-c", "exec \"$0\" 2>\"$1\" >/dev/null", SORVENAX_TEST_APP, errors.getFullPathName() });

        SpawnedProcess::Environment environment { { "HOME", home.getFullPathName() },
                                               { "SORVENAX_TEST_SYNTH_DIR", juce::File (SORVENAX_TEST_VST2_FILE).getParentDirectory().getFullPathName() + "/" },
                                               { "JACK_NO_START_SERVER", "1" } };

        if (! c.unsetDisplay)
            environment["DISPLAY"] = c.display;

        SpawnedProcess app;
        ASSERT_TRUE (app.start (argv, environment));
        const auto exitCode = app.waitForExit (30000);

        ASSERT_TRUE (exitCode.has_value()) << "still running";
        EXPECT_NE (*exitCode, 0);
        EXPECT_TRUE (errors.loadFileAsString().contains ("SorvenaX: no display could be opened")) << errors.loadFileAsString();
        EXPECT_EQ (settings.loadFileAsString(), stored);

        home.deleteRecursively();
        errors.deleteFile();
    }
}
