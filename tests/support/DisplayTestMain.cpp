// Entry of the gui and e2e tiers: a private $HOME and X server, the
// framework's GUI layer, then GoogleTest. With an X server of its own, each
// test process has its own pointer and keyboard, so tests that click can run
// side by side.
#include "JackTurns.h"
#include "PrivateHome.h"
#include "XvfbServer.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace sorvenax;

namespace
{
    juce::JUCEApplicationBase* noApplication()   { return nullptr; }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests (CTest does at every run) needs no servers.
    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    PrivateHome home;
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

    return result;
}
