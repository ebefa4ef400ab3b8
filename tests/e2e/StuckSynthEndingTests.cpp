// The real application on a JACK server with a synth whose audio processing
// stops returning at its first note: the close button or SIGTERM still ends
// the application, within a bounded time, with a failure code and one line
// on stderr, and the settings file holds the window's new position and the
// synth's last sound. A synth that is only slow for one block is waited for.
#include "support/AppUnderTest.h"
#include "support/JackNoteSender.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>

using namespace sorvenax;

namespace
{
    const juce::String stuckLine = "SorvenaX: the synth stopped responding";

    // The fixture synth's chunk is its three parameters as they are.
    bool stateHoldsParameters (const juce::String& base64State, std::array<float, 3> parameters)
    {
        juce::MemoryBlock state;

        if (! state.fromBase64Encoding (base64State))
            return false;

        const auto* bytes = static_cast<const char*> (state.getData());

        for (size_t i = 0; i + sizeof (parameters) <= state.getSize(); ++i)
            if (std::memcmp (bytes + i, parameters.data(), sizeof (parameters)) == 0)
                return true;

        return false;
    }
}

struct StuckEnding
{
    const char* name;
    const char* synthVariant;
    bool bySigterm;
    int exitCode;
    const char* synthSaysBeforeTheEnding;   // on stderr
    const char* synthSaysByTheEnd;
    std::array<float, 3> sound;     // the synth's parameters at the end
};

void PrintTo (const StuckEnding& ending, std::ostream* os)   { *os << ending.name; }

class StuckSynthEnding : public ::testing::TestWithParam<StuckEnding> {};

TEST_P (StuckSynthEnding, EndsInTimeAndKeepsPositionAndSound)
{
    const auto& ending = GetParam();
    XvfbServer x;
    ASSERT_TRUE (x.isRunning());
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();

    AppUnderTest app;
    ASSERT_TRUE (app.useFaultSynth (ending.synthVariant));
    ASSERT_TRUE (app.start (x, { { "JACK_DEFAULT_SERVER", juce::String (jack.getName()) } }));

    const auto id = app.waitForMainWindow (30000);
    ASSERT_TRUE (id.has_value()) << app.getOutput();
    const auto placed = app.waitForSettledBounds (*id);
    ASSERT_TRUE (placed.has_value());

    JackNoteSender sender (jack.getName());
    ASSERT_TRUE (sender.isActive());
    // Joining the server can take a while when many clients start at once.
    ASSERT_TRUE (waitUntil ([&] { return sender.connectTo ("SorvenaX:midi_in"); }, 60000)) << app.getOutput();

    // Moved down by its title bar, as a person would.
    x.click ({ placed->getCentreX(), placed->getY() + 13 });
    juce::Thread::sleep (200);
    x.drag ({ placed->getCentreX(), placed->getY() + 13 }, std::vector<juce::Point<int>> (20, { 0, 5 }));
    const auto moved = app.waitForSettledBounds (*id);
    ASSERT_TRUE (moved.has_value());
    ASSERT_GT (moved->getY(), placed->getY() + 50) << "the window was not moved";

    ASSERT_EQ (sender.sendInOneCycle ({ { 0, { 0x90, 60, 100 } } }), 1);
    ASSERT_TRUE (waitUntil ([&] { return app.getOutput().contains (ending.synthSaysBeforeTheEnding); }, 20000)) << app.getOutput();

    std::optional<int> exitCode;

    if (ending.bySigterm)
    {
        ASSERT_TRUE (app.sendSignal (SIGTERM));
        exitCode = app.waitForExit (30000);
    }
    else
    {
        exitCode = app.closeWithTheCloseButton();
    }

    ASSERT_TRUE (exitCode.has_value()) << "the application did not end\n" << app.describeWhyItDidNotClose() << app.getOutput();
    EXPECT_EQ (*exitCode, ending.exitCode) << app.getOutput();

    const auto output = app.getOutput();
    EXPECT_TRUE (output.contains (ending.synthSaysByTheEnd)) << output;
    int linesTelling = 0;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (stuckLine))
            ++linesTelling;

    EXPECT_EQ (linesTelling, ending.exitCode != 0 ? 1 : 0) << output;

    const auto stored = app.readSettings();
    EXPECT_EQ (stored["windowX"], juce::String (moved->getX()));
    EXPECT_EQ (stored["windowY"], juce::String (moved->getY()));
    EXPECT_TRUE (stateHoldsParameters (stored["filterState"], ending.sound)) << stored["filterState"];
}

INSTANTIATE_TEST_SUITE_P (Endings, StuckSynthEnding, ::testing::Values (
    StuckEnding { "stuck, the close button",  "hanging-audio", false, 1, "audio processing hangs", "audio processing hangs", { 0.5f, 0.75f, 1.0f } },
    StuckEnding { "stuck, SIGTERM",           "hanging-audio", true,  1, "audio processing hangs", "audio processing hangs", { 0.5f, 0.75f, 1.0f } },
    // Slow, not stuck: the ending starts while the long block still runs.
    StuckEnding { "one slow block, the close button", "slow-audio", false, 0, "", "slow block returned", { 0.5f, 0.25f, 1.0f } }),
    [] (const auto& testInfo)
    {
        return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
    });
