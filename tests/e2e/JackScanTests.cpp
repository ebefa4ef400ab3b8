// The framework's scan of JACK's devices, which the application makes at its
// start, in its settings and when the server comes back, while other programs
// start and stop on the server (a session being loaded, a patch bay's tools):
// every scan returns and finds the sound card. libjack leaves a process for
// good inside the close of a client whose notification thread it cancelled
// while told of another client, so a scan that opened and closed a client of
// the scanning process itself would, sooner or later, never return.
#include "support/JackServer.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace sorvenax;

namespace
{
    // Programs that open a client, list the ports and close it again, over
    // and over, each in a process of its own.
    class ProgramsComingAndGoing
    {
    public:
        ProgramsComingAndGoing (const JackServer& jack, int howMany)
        {
            for (int i = 0; i < howMany; ++i)
                programs.emplace_back ([this, server = juce::String (jack.getName())]
                                       {
                                           while (! stop.load())
                                               SpawnedProcess::run ({ "jack_lsp", "-s", server }, {}, 5000);
                                       });
        }

        ~ProgramsComingAndGoing()
        {
            stop.store (true);

            for (auto& program : programs)
                program.join();
        }

    private:
        std::atomic<bool> stop { false };
        std::vector<std::thread> programs;
    };
}

// Four applications scanning at once, each one's scans a program coming and
// going for the others, as when a session loads.
TEST (JackScanWhileProgramsComeAndGo, EveryScanReturnsAndFindsTheSoundCard)
{
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    ProgramsComingAndGoing others (jack, 2);

    struct Scanner
    {
        SpawnedProcess process;
        juce::File output = juce::File::createTempFile ("sorvenax-jack-scans");
    };

    std::vector<std::unique_ptr<Scanner>> scanners;

    for (int i = 0; i < 4; ++i)
    {
        scanners.push_back (std::make_unique<Scanner>());
        ASSERT_TRUE (scanners.back()->process.start ({ SORVENAX_TEST_JACK_SCANNER, SORVENAX_TEST_APP, "150" },
                                                     { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } },
                                                     scanners.back()->output));
    }

    const auto deadline = juce::Time::getMillisecondCounter() + 120000;

    for (auto& scanner : scanners)
    {
        const auto left = (int) juce::jmax ((juce::int64) 0, (juce::int64) deadline - (juce::int64) juce::Time::getMillisecondCounter());
        const auto exitCode = scanner->process.waitForExit (left);
        const auto scans = juce::StringArray::fromLines (scanner->output.loadFileAsString().trim());
        scanner->output.deleteFile();

        EXPECT_EQ (exitCode, 0) << scanner->process.describeEnding() << " after the line \"" << scans[scans.size() - 1] << "\""
                                << jack.getOutput();
        EXPECT_EQ (scans[scans.size() - 1], "all returned");

        // The helpers' standard error is the scanner's: libjack's words of a
        // missing server are filtered there too, and a sanitizer's report shows.
        for (auto& line : scans)
            EXPECT_TRUE (line == "all returned" || line.containsOnly ("0123456789")) << line;
    }
}
