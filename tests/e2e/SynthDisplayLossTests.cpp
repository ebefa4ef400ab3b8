// A synth whose toolkit keeps a connection of its own to the display, on a
// thread of its own, and loses it. Xlib's I/O error handler belongs to the
// whole process, so it runs on the synth's thread. The application ends as
// when the display goes: its last save once, on the message thread, not on
// the synth's (the synth tells where it is asked for its state), then exit
// code 1.
#include "support/AppUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (SynthDisplayLoss, TheAppSavesOnceOnItsOwnThreadAndEndsAsAFailure)
{
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());

    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth ("own-display-breaks"));
    ASSERT_TRUE (app.start (x, { { "JACK_NO_START_SERVER", "1" } }));
    ASSERT_TRUE (app.waitForMainWindow (30000).has_value()) << app.getOutput();

    const auto exitCode = app.waitForExit (30000);
    ASSERT_TRUE (exitCode.has_value()) << app.describeEnding() << "\n" << app.getOutput();
    EXPECT_EQ (*exitCode, 1);
    EXPECT_TRUE (app.getOutput().contains ("own display connection breaks")) << app.getOutput();
    EXPECT_TRUE (app.getOutput().contains ("state asked for on the editor's thread")) << app.getOutput();

    // The synth's sound of this run reached the file, whole.
    const auto settings = app.readSettings();
    EXPECT_TRUE (settings["filterState"].isNotEmpty()) << app.getSettingsFile().loadFileAsString();
}
