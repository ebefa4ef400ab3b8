// A quit signal that whoever started the application ignored (nohup for
// SIGHUP, a shell's background job for SIGINT, a launcher for SIGTERM) stays
// ignored: the application plays on, and its close button still ends it.
#include "support/AppUnderTest.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace sorvenax;

class InheritedIgnoredSignal : public ::testing::TestWithParam<int> {};

TEST_P (InheritedIgnoredSignal, StaysIgnored)
{
    const auto signal = GetParam();
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());

    AppUnderTest app;
    const auto trap = "trap '' " + juce::String (signal) + "; exec \"$0\"";
    ASSERT_TRUE (app.start (x, {}, { "sh", "-c", trap, SORVENAX_TEST_APP }));
    ASSERT_TRUE (app.waitForMainWindow (60000).has_value()) << app.getOutput();

    ASSERT_TRUE (app.sendSignal (signal));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (app.isRunning()) << app.describeEnding() << app.getOutput();

    const auto exitCode = app.closeWithTheCloseButton();
    ASSERT_TRUE (exitCode.has_value()) << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P (Signals, InheritedIgnoredSignal, ::testing::Values (SIGHUP, SIGINT, SIGTERM),
                          [] (const auto& signalInfo) { return signalInfo.param == SIGHUP ? "SIGHUP" : signalInfo.param == SIGINT ? "SIGINT" : "SIGTERM"; });
