// The ThreadSanitizer suppressions hide only what is the framework's or JACK's
// own: a race planted in an audio callback of ours, called from the
// framework's JACK device on JACK's thread, is still reported.
#include "support/JackServer.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

using namespace sorvenax;

TEST (ThreadSanitizerSuppressions, LeaveARaceInOurAudioCallbackOnJackReported)
{
#if ! defined (__SANITIZE_THREAD__)
    GTEST_SKIP() << "only a ThreadSanitizer build can tell";
#else
    JackServer server;
    ASSERT_TRUE (server.isRunning()) << server.getStartError();
    server.makeDefaultForThisProcess();

    const auto suppressions = juce::File (SORVENAX_TEST_SOURCE_DIR).getChildFile ("sanitizers/tsan.supp");
    ASSERT_TRUE (suppressions.existsAsFile());

    const auto output = juce::File::createTempFile (".txt");
    SpawnedProcess racy;
    ASSERT_TRUE (racy.start ({ SORVENAX_TEST_RACY_JACK_CALLBACK },
                             { { "TSAN_OPTIONS", "halt_on_error=1:exitcode=66:suppressions=" + suppressions.getFullPathName() } },
                             output));
    const auto exitCode = racy.waitForExit (60000);
    const auto report = output.loadFileAsString();
    output.deleteFile();

    EXPECT_EQ (exitCode, 66) << report;
    EXPECT_TRUE (report.contains ("ThreadSanitizer: data race")) << report;
    EXPECT_TRUE (report.contains ("audioDeviceIOCallbackWithContext ") && report.contains ("RacyJackCallback.cpp")) << report;
    EXPECT_TRUE (report.contains ("JackAudioIODevice::process")) << report;
#endif
}
