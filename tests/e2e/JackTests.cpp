// The holder on a real JACK server (dummy backend): the device it opens, and
// the synth's sound arriving at another JACK client.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace juce;
using namespace sorvenax;

namespace
{
    using PluginInOuts = StandalonePluginHolder::PluginInOuts;

    // The application's JACK client.
    constexpr const char* frameworkClient = "SorvenaX";

    // Hands the message straight to the player's MIDI input callback, with a null source because
    // no MIDI device sent it.
    void sendToPlayer (StandalonePluginHolder& holder, MidiMessage message)
    {
        // The player queues messages by timestamp, in seconds on this same high-resolution clock;
        // a message left at time zero would trip an assertion in the framework's collector.
        message.setTimeStamp (Time::getMillisecondCounterHiRes() * 0.001);
        holder.player.handleIncomingMidiMessage (nullptr, message);
    }

    struct JackTest : public ::testing::Test
    {
        void SetUp() override
        {
            // A failed assertion here also skips the test body, so no holder is made without a
            // running server.
            ASSERT_TRUE (server.isRunning()) << server.getStartError();
            // Must come before a test makes its holder, which opens the device as it is built.
            server.makeDefaultForThisProcess();
        }

        // As a fixture member it outlives the holder and monitor, which are locals of the test
        // body.
        JackServer server;
    };
}

// No sound card here, so with a server running the default device type is
// JACK (ALSA finds nothing).
TEST_F (JackTest, FirstStartOpensTheDefaultOutputWithTwoChannelsAndNoInput)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();

    {
        // The inner scope destroys the holder before the settings are checked, so what it stores
        // while shutting down counts too.
        auto holder = makeApplicationHolder (settings.get());
        auto* device = holder->deviceManager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_TRUE (device->isPlaying());
        EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
        EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 0);
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);
        EXPECT_EQ (holder->sizeEnforcer.getMaxBlockSize(), 512);
        // With no active input there is nothing to replace by silence, so the buffer has no
        // channels although the input counts as muted.
        EXPECT_EQ (holder->silenceBuffer.getNumChannels(), 0);
        EXPECT_TRUE (holder->isInputMuted());
    }

    EXPECT_TRUE (settings->containsKey ("audioSetup"));
    EXPECT_EQ (settings->getValue ("shouldMuteInput"), "1");
}

TEST_F (JackTest, NoteOnFromMidiComesOutOfTheDevice)
{
    HolderTestEnvironment env;
    // The channel mask is binary text: "11" sets bits 0 and 1, which gives the two outputs
    // connected below.
    env.writeSettings ({ { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                         "audioDeviceOutChans=\"11\"/>" } });
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());

    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getTypeName(), "JACK");

    JackPortMonitor monitor (server.getName(), 2);
    ASSERT_TRUE (monitor.isActive());
    // Port names count from 1, the monitor's channels from 0.
    ASSERT_TRUE (monitor.connectFrom (std::string (frameworkClient) + ":out_1", 0));
    ASSERT_TRUE (monitor.connectFrom (std::string (frameworkClient) + ":out_2", 1));

    // Silence before any note.
    monitor.restartMeasurement();
    // A peak of zero proves silence only once frames have arrived; 22050 are half a second at 44.1
    // kHz.
    ASSERT_TRUE (pumpUntil ([&] { return monitor.getFramesMeasured() > 22050; }, 5000)) << "the server's clock runs";
    EXPECT_EQ (monitor.getPeak(), 0.0f);

    sendToPlayer (*holder, MidiMessage::noteOn (1, 60, (uint8) 110));
    monitor.restartMeasurement();
    // The note is still held, so its sound can be found after the restart; 0.001 is 60 dB below
    // full scale.
    EXPECT_TRUE (pumpUntil ([&] { return monitor.getPeak() > 0.001f; }, 5000))
        << "peak " << monitor.getPeak() << " over " << monitor.getFramesMeasured() << " frames";

    sendToPlayer (*holder, MidiMessage::allNotesOff (1));
    // Ends the holder before its stored setup is read; the device pointer is invalid from here on.
    holder.reset();
    EXPECT_TRUE (settings->getValue ("audioSetup").contains ("deviceType=\"JACK\"")) << settings->getValue ("audioSetup");
}

TEST_F (JackTest, SavedSetupNamingAMissingDeviceFallsBackToTheDefault)
{
    HolderTestEnvironment env;
    env.writeSettings ({ { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"NoSuchClient\" "
                                         "audioInputDeviceName=\"NoSuchClient\"/>" },
                         { "filterState", "0." } });
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());

    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getName(), "system");
    // The device fallback must leave the saved synth state, here an encoded block of zero bytes,
    // as it was.
    EXPECT_EQ (settings->getValue ("filterState"), "0.");
}
