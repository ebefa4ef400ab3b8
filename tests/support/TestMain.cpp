// Test entry: a private $HOME and X server, the framework's GUI layer, then
// GoogleTest. With an X server of its own, each test process has its own
// pointer and keyboard, so tests that click can run side by side.
#include "JackTurns.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    juce::JUCEApplicationBase* noApplication()   { return nullptr; }

    bool onlyListing (int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp (argv[i], "--gtest_list_tests", 18) == 0)
                return true;

        return false;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (onlyListing (argc, argv))
        return RUN_ALL_TESTS();

    // Never the real user's settings.
    auto home = juce::File::createTempFile ("sorvenax-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    XvfbServer display;

    if (! display.isRunning())
    {
        std::fprintf (stderr, "Could not start an X server (Xvfb) for the tests\n");
        return 1;
    }

    setenv ("DISPLAY", display.getDisplayName().toRawUTF8(), 1);

    // A test that opens JACK talks only to the server it started itself.
    setenv ("JACK_NO_START_SERVER", "1", 1);
    JackTurns::joinAsClient();

    // Without an application instance the framework installs no X error handler.
    juce::JUCEApplicationBase::createInstance = &noApplication;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    home.deleteRecursively();
    return result;
}
