// Nothing on the audio thread allocates once the chain runs: long device
// blocks cut into chunks, the input mute flipping, MIDI streaming in, the
// device's own MIDI of each cycle (JACK's MIDI input port).
#include "standalone/StandalonePluginHolder.h"
#include "standalone/audio/DeviceMidiOfCycle.h"
#include "support/AudioThreadAllocationCounter.h"
#include "support/HolderTestEnvironment.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace juce;
using namespace sorvenax;

namespace
{
    std::atomic<void*> escaped { nullptr };

    // The stand-in synth on a holder with two outputs and no inputs, with
    // these settings stored before.
    struct StereoSynthHolder
    {
        explicit StereoSynthHolder (const std::map<std::string, std::string>& stored = {})
            : settings (openWith (env, stored)),
              holder (settings.get(), Array<StandalonePluginHolder::PluginInOuts> { StandalonePluginHolder::PluginInOuts { 0, 2 } }) {}

        static std::unique_ptr<PropertiesFile> openWith (const HolderTestEnvironment& environment,
                                                         const std::map<std::string, std::string>& stored)
        {
            if (! stored.empty())
                environment.writeSettings (stored);

            return environment.openSettings();
        }

        HolderTestEnvironment env;
        std::unique_ptr<PropertiesFile> settings;
        StandalonePluginHolder holder;
    };

    // Note on and off in turn, over two octaves, as a player's MIDI input.
    void sendNote (StandalonePluginHolder& holder, int index)
    {
        const auto noteNumber = 48 + (index / 2) % 24;
        auto message = (index & 1) == 0 ? MidiMessage::noteOn (1, noteNumber, (uint8) 100)
                                        : MidiMessage::noteOff (1, noteNumber);
        message.setTimeStamp (Time::getMillisecondCounterHiRes() * 0.001);
        holder.player.handleIncomingMidiMessage (nullptr, message);
    }
}

TEST (AudioThreadTest, CounterSeesAllocationsOnlyOnTheCountingThread)
{
    ASSERT_TRUE (AudioThreadAllocationCounter::isActive());
    AudioThreadAllocationCounter::reset();

    std::thread other ([] { AudioBuffer<float> elsewhere (2, 512); });
    other.join();
    EXPECT_EQ (AudioThreadAllocationCounter::getCount(), 0);

    {
        AudioThreadAllocationCounter::Scope counting;
        AudioBuffer<float> buffer (2, 512);          // the framework's HeapBlock: malloc
        auto owned = std::make_unique<int> (1);      // operator new
        escaped = owned.get();                       // so that the pair is not optimised away
        ignoreUnused (buffer);
    }

    EXPECT_GE (AudioThreadAllocationCounter::getCount(), 2);
    AudioThreadAllocationCounter::reset();
}

TEST (AudioThreadTest, SteadyStateChainNeverAllocates)
{
    ASSERT_TRUE (AudioThreadAllocationCounter::isActive());

    StereoSynthHolder synth (std::map<std::string, std::string> { { "shouldMuteInput", "0" } });
    auto& holder = synth.holder;
    ASSERT_NE (holder.processor, nullptr);

    auto* device = openScriptedDevice (holder.deviceManager, {}, 2, 2, 256);
    ASSERT_NE (device, nullptr);
    constexpr int deviceBlock = 4096;   // 16 chunks of 256
    device->prepareBuffers (deviceBlock);

    std::atomic<bool> stop { false }, warmedUp { false };
    std::atomic<int> countedBlocks { 0 };
    std::atomic<float> loudest { 0.0f };

    // The framework grows its scratch buffers on the first blocks, and its
    // MIDI buffers whenever a block brings more events than any before: a
    // burst larger than the stream below can pile up warms them.
    const auto sendNote = [&] (int index) { ::sendNote (holder, index); };

    std::thread audioThread ([&]
    {
        for (int i = 0; i < 50; ++i)
        {
            // Sent right before a block, or the framework's collector drops
            // what is older than a few blocks and nothing is warmed.
            if (i == 25)
                for (int note = 0; note < 2000; ++note)
                    sendNote (note);

            device->process (deviceBlock);
        }

        AudioThreadAllocationCounter::reset();
        warmedUp = true;

        while (! stop)
        {
            {
                AudioThreadAllocationCounter::Scope counting;
                device->process (deviceBlock);
            }

            ++countedBlocks;
            loudest = jmax (loudest.load(), device->getOutputMagnitude (deviceBlock));
            std::this_thread::yield();
        }
    });

    std::thread midiThread ([&]
    {
        for (int note = 0; ! stop; ++note)
        {
            sendNote (note);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    while (! warmedUp)
        pumpMessages (5);

    for (int flip = 0; flip < 60 || countedBlocks < 200; ++flip)
    {
        holder.muteInputValue = (flip & 1) == 0;
        pumpMessages (10);

        if (flip > 2000)
            break;
    }

    stop = true;
    audioThread.join();
    midiThread.join();

    EXPECT_GE (countedBlocks.load(), 200);
    EXPECT_GT (loudest.load(), 0.001f) << "the synth played the notes meanwhile";
    EXPECT_EQ (AudioThreadAllocationCounter::getCount(), 0)
        << "heap allocations on the audio thread; backtraces of the first ones are on stderr";
}

// The path of JACK's MIDI input port after the device: the events it
// publishes for each cycle, through the chunks into the player and the synth.
TEST (AudioThreadTest, DeviceMidiOfEachCycleNeverAllocates)
{
    ASSERT_TRUE (AudioThreadAllocationCounter::isActive());

    StereoSynthHolder synth;
    auto& holder = synth.holder;
    ASSERT_NE (holder.processor, nullptr);

    auto* device = openScriptedDevice (holder.deviceManager, {}, 0, 2, 256);
    ASSERT_NE (device, nullptr);
    constexpr int deviceBlock = 1024;   // 4 chunks of 256
    device->prepareBuffers (deviceBlock);

    // Cycles of 16 events spread over the block, notes turned on and off in turn.
    std::vector<MidiBuffer> cycles (8);

    for (size_t c = 0; c < cycles.size(); ++c)
        for (int i = 0; i < 16; ++i)
            cycles[c].addEvent ((c % 2) == 0 ? MidiMessage::noteOn (1, 48 + i, (uint8) 100) : MidiMessage::noteOff (1, 48 + i),
                                i * deviceBlock / 16);

    std::atomic<long long> counted { 0 };
    std::atomic<float> loudest { 0.0f };

    std::thread audioThread ([&]
    {
        const auto runCycle = [&] (int index)
        {
            DeviceMidiOfCycle::publish (&cycles[(size_t) index % cycles.size()]);
            device->process (deviceBlock);
            DeviceMidiOfCycle::publish (nullptr);
        };

        for (int i = 0; i < 50; ++i)
            runCycle (i);

        AudioThreadAllocationCounter::reset();

        for (int i = 0; i < 400; ++i)
        {
            {
                AudioThreadAllocationCounter::Scope counting;
                runCycle (i);
            }

            loudest = jmax (loudest.load(), device->getOutputMagnitude (deviceBlock));
        }

        counted = AudioThreadAllocationCounter::getCount();
    });

    audioThread.join();

    EXPECT_GT (loudest.load(), 0.001f) << "the synth played the device's notes";
    EXPECT_EQ (counted.load(), 0) << "heap allocations on the audio thread; backtraces of the first ones are on stderr";
}

// A block that brings more MIDI than any before, with the chain long warmed
// up: the player reserved room for a whole cycle of events, and that room
// must still be the player's, block after block, whatever the hosted synth's
// format does with the buffer it is handed (the VST 2 host swapped it for
// its own, smaller one, every block).
TEST (AudioThreadTest, AMidiBurstBiggerThanAnyBeforeDoesNotAllocate)
{
    ASSERT_TRUE (AudioThreadAllocationCounter::isActive());

    StereoSynthHolder synth;
    auto& holder = synth.holder;
    ASSERT_NE (holder.processor, nullptr);

    constexpr int deviceBlock = 256;
    auto* device = openScriptedDevice (holder.deviceManager, {}, 2, 2, deviceBlock);
    ASSERT_NE (device, nullptr);
    device->prepareBuffers (deviceBlock);

    int noteIndex = 0;
    const auto sendNotes = [&] (int howMany)
    {
        for (int i = 0; i < howMany; ++i)
            sendNote (holder, noteIndex++);
    };

    std::thread audioThread ([&]
    {
        // Scratch buffers grown, and a note or two in every block.
        for (int i = 0; i < 100; ++i)
        {
            sendNotes (2);
            device->process (deviceBlock);
        }

        AudioThreadAllocationCounter::reset();

        // Far more than any block before, in two blocks in a row (so that
        // neither of two buffers taking turns goes unnoticed), and less than
        // the room reserved for a cycle, and than the 256 events the
        // framework's VST 2 host reserves for a block.
        for (int block = 0; block < 2; ++block)
        {
            sendNotes (200);
            AudioThreadAllocationCounter::Scope counting;
            device->process (deviceBlock);
        }
    });

    audioThread.join();
    EXPECT_EQ (AudioThreadAllocationCounter::getCount(), 0)
        << "heap allocations on the audio thread; backtraces of the first ones are on stderr";
}
