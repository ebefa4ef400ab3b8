// MIDI an audio device published for its cycle (JACK's MIDI input port)
// reaches the processor in the same cycle at the event's own frame, in the
// chunk of the size enforcer that holds that frame; a flood up to the room of
// one cycle arrives whole, and beyond it nothing breaks.
#include "standalone/CallbackMaxSizeEnforcer.h"
#include "standalone/audio/DeviceMidiOfCycle.h"
#include "support/QuietProcessor.h"
#include "support/ScriptedAudioDevice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <array>

using namespace juce;
using namespace sorvenax;

namespace
{
    struct Arrival
    {
        int block, offset, note;
        bool operator== (const Arrival& other) const   { return block == other.block && offset == other.offset && note == other.note; }
    };

    std::ostream& operator<< (std::ostream& out, const Arrival& a)
    {
        return out << "{ block " << a.block << ", offset " << a.offset << ", note " << a.note << " }";
    }

    // Writes down, for each note-on, the block it came in and its offset there.
    class ArrivalRecorder final : public QuietPluginInstance
    {
    public:
        ArrivalRecorder() : QuietPluginInstance (BusesProperties().withOutput ("Out", AudioChannelSet::stereo(), true)) {}

        using QuietPluginInstance::processBlock;

        void processBlock (AudioBuffer<float>& buffer, MidiBuffer& midi) override
        {
            buffer.clear();

            for (const auto event : midi)
            {
                if (event.numBytes == 3 && (event.data[0] & 0xf0) == 0x90 && numArrivals < (int) arrivals.size())
                    arrivals[(size_t) numArrivals] = { blocks, event.samplePosition, event.data[1] };

                ++numArrivals;
            }

            ++blocks;
        }

        std::vector<Arrival> getArrivals() const
        {
            return { arrivals.begin(), arrivals.begin() + jmin (numArrivals, (int) arrivals.size()) };
        }

        std::array<Arrival, 8192> arrivals {};
        int numArrivals = 0;
        int blocks = 0;
    };

    struct Chain
    {
        explicit Chain (int reportedBlockSize)
        {
            player.setProcessor (&recorder);
            device = openScriptedDevice (manager, {}, 0, 2, reportedBlockSize);
            manager.addAudioCallback (&enforcer);
        }

        ~Chain()
        {
            manager.removeAudioCallback (&enforcer);
            player.setProcessor (nullptr);
        }

        // One device cycle with these events, as a device publishes them.
        void runCycle (const MidiBuffer& events, int numSamples)
        {
            device->prepareBuffers (numSamples);
            DeviceMidiOfCycle::publish (&events);
            device->process (numSamples);
            DeviceMidiOfCycle::publish (nullptr);
        }

        ArrivalRecorder recorder;
        AudioProcessorPlayer player;
        CallbackMaxSizeEnforcer enforcer { player };
        AudioDeviceManager manager;
        ScriptedAudioIODevice* device = nullptr;
    };

    MidiBuffer notesAt (std::initializer_list<int> frames)
    {
        MidiBuffer events;
        int note = 60;

        for (auto frame : frames)
            events.addEvent (MidiMessage::noteOn (1, note++, (uint8) 100), frame);

        return events;
    }
}

TEST (DeviceMidiTest, EachEventArrivesInTheChunkHoldingItsFrameAtItsOffsetThere)
{
    struct Case { int reportedBlock, cycle; std::vector<int> frames; std::vector<Arrival> expected; };
    const Case cases[] =
    {
        // One block per cycle: the cycle's own offsets.
        { 512, 512, { 0, 100, 300, 511 }, { { 0, 0, 60 }, { 0, 100, 61 }, { 0, 300, 62 }, { 0, 511, 63 } } },
        // A cycle four times the size the device started with: four chunks.
        { 256, 1024, { 0, 10, 255, 256, 300, 700, 1023 },
          { { 0, 0, 60 }, { 0, 10, 61 }, { 0, 255, 62 }, { 1, 0, 63 }, { 1, 44, 64 }, { 2, 188, 65 }, { 3, 255, 66 } } },
        // A last chunk shorter than the others.
        { 256, 600, { 255, 511, 512, 599 }, { { 0, 255, 60 }, { 1, 255, 61 }, { 2, 0, 62 }, { 2, 87, 63 } } },
    };

    for (const auto& c : cases)
    {
        Chain chain (c.reportedBlock);
        ASSERT_NE (chain.device, nullptr);

        MidiBuffer events;
        int note = 60;

        for (auto frame : c.frames)
            events.addEvent (MidiMessage::noteOn (1, note++, (uint8) 100), frame);

        chain.runCycle (events, c.cycle);
        EXPECT_EQ (chain.recorder.getArrivals(), c.expected) << "block size " << c.reportedBlock << ", cycle " << c.cycle;
    }
}

TEST (DeviceMidiTest, NothingArrivesOutsideThePublishingCycle)
{
    Chain chain (256);
    ASSERT_NE (chain.device, nullptr);

    chain.runCycle (notesAt ({ 5 }), 256);
    chain.device->process (256);    // a cycle that published nothing

    EXPECT_EQ (chain.recorder.getArrivals(), (std::vector<Arrival> { { 0, 5, 60 } }));
}

TEST (DeviceMidiTest, AFloodArrivesWholeUpToTheRoomOfACycleAndIsCutBeyond)
{
    constexpr int bytesPerNote = 3 + 4 + 2;   // the message, its frame, its size
    constexpr int room = DeviceMidiOfCycle::capacityInBytes / bytesPerNote;

    struct Case { int numEvents, expected; };
    for (const auto& c : { Case { 7000, 7000 }, Case { 20000, room } })
    {
        Chain chain (512);
        ASSERT_NE (chain.device, nullptr);

        MidiBuffer events;

        for (int i = 0; i < c.numEvents; ++i)
            events.addEvent (MidiMessage::noteOn (1, i % 128, (uint8) 100), (int) ((long long) i * 512 / c.numEvents));

        chain.runCycle (events, 512);

        const auto arrivals = chain.recorder.getArrivals();
        ASSERT_EQ (chain.recorder.numArrivals, c.expected) << c.numEvents << " events";

        for (size_t i = 1; i < arrivals.size(); ++i)
            ASSERT_TRUE (arrivals[i].offset >= arrivals[i - 1].offset && arrivals[i].note == (int) (i % 128)) << "event " << i;
    }
}
