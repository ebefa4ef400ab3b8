// Test entry: a private $HOME, the framework's GUI layer, then GoogleTest.
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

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

    // A test that opens JACK talks only to the server it started itself.
    setenv ("JACK_NO_START_SERVER", "1", 1);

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
