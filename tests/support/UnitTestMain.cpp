// Entry of the unit tier: a private $HOME and the framework's message loop,
// but no X server and no JACK server.
#include "JackTurns.h"
#include "PrivateHome.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace sorvenax;

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests (CTest does at every run) needs no servers.
    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    PrivateHome home;
    // Without DISPLAY the framework tries ":0", where another test's server may
    // be. A name that does not parse reaches no server, so a test that needs a
    // display fails here instead of borrowing one.
    setenv ("DISPLAY", ":", 1);

    // The holder's device manager asks JACK for its devices: never start a
    // server for that, reach none (not even a developer's own), and hold a
    // client's turn so that no other test's server starts or stops under this
    // process (see JackTurns.h).
    setenv ("JACK_NO_START_SERVER", "1", 1);
    setenv ("JACK_DEFAULT_SERVER", "sorvenax-unit-tests-have-no-server", 1);
    JackTurns::joinAsClient();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    return result;
}
