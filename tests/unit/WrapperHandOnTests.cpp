// What the forwarding processor hands on to the hosted instance beyond the
// plain forwards: its layout when preparing, the buses it adds and removes,
// double-precision and bypassed blocks, its play head before each block, and
// a state that a synth may read past its end.
#include "wrapper/PluginProcessor.h"
#include "support/QuietProcessor.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

using namespace sorvenax;

using juce::AudioChannelSet;

namespace
{
    // A hosted instance that can add and remove buses of its own naming, takes
    // double-precision blocks, and notes what each call brought it.
    class HandOnInstance final : public QuietPluginInstance
    {
    public:
        HandOnInstance()
            : QuietPluginInstance (BusesProperties().withOutput ("Main", AudioChannelSet::stereo(), true)) {}

        bool acceptsStereo = true;
        std::optional<BusesLayout> layoutWhenPrepared;

        struct Block
        {
            const char* kind;
            const void* buffer;
            const juce::MidiBuffer* midi;
            juce::AudioPlayHead* playHead;
        };
        std::vector<Block> blocks;

        void prepareToPlay (double, int) override               { layoutWhenPrepared = getBusesLayout(); }
        bool supportsDoublePrecisionProcessing() const override  { return true; }
        bool canAddBus (bool) const override                     { return true; }
        bool canRemoveBus (bool) const override                  { return true; }

        void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override            { note ("float", b, m); }
        void processBlock (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) override           { note ("double", b, m); }
        void processBlockBypassed (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override    { note ("bypassed float", b, m); }
        void processBlockBypassed (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) override   { note ("bypassed double", b, m); }

    protected:
        bool isBusesLayoutSupported (const BusesLayout& layouts) const override
        {
            for (const auto* buses : { &layouts.inputBuses, &layouts.outputBuses })
                for (const auto& set : *buses)
                {
                    if (! (set.isDisabled() || set == AudioChannelSet::mono() || (acceptsStereo && set == AudioChannelSet::stereo())))
                        return false;
                }

            return true;
        }

        // Each added bus is named after its place, mono, and off until asked for.
        bool canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& properties) override
        {
            if (isAdding)
            {
                properties.busName = juce::String (isInput ? "Side in " : "Aux out ") + juce::String (getBusCount (isInput) + 1);
                properties.defaultLayout = AudioChannelSet::mono();
                properties.isActivatedByDefault = false;
            }

            return true;
        }

    private:
        template <typename Sample>
        void note (const char* kind, juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
        {
            blocks.push_back ({ kind, &buffer, &midi, getPlayHead() });

            // Works in place on the caller's buffers.
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), (Sample) 0.25, buffer.getNumSamples());

            midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
        }
    };

    struct Fixture
    {
        Fixture()
            : wrapper (std::make_unique<HandOnInstance>()),
              hosted (dynamic_cast<HandOnInstance&> (*wrapper.getHostedInstance())) {}

        WrapperProcessor wrapper;
        HandOnInstance& hosted;
    };

    struct FixedPlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override   { return PositionInfo{}; }
    };

    juce::AudioProcessor::BusesLayout withMainOutput (juce::AudioProcessor::BusesLayout layout, AudioChannelSet set)
    {
        layout.getChannelSet (false, 0) = set;
        return layout;
    }
}

TEST (WrapperHandOn, PreparingGivesTheHostedInstanceTheWrappersLayout)
{
    Fixture f;
    ASSERT_EQ (f.wrapper.getBusesLayout().getMainOutputChannelSet(), AudioChannelSet::stereo());

    // The hosted instance drifted to mono behind the wrapper's back.
    ASSERT_TRUE (f.hosted.setBusesLayout (withMainOutput (f.hosted.getBusesLayout(), AudioChannelSet::mono())));

    f.wrapper.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (f.hosted.layoutWhenPrepared.has_value());
    EXPECT_EQ (*f.hosted.layoutWhenPrepared, f.wrapper.getBusesLayout());

    // A layout it now refuses: it keeps its own and is prepared all the same.
    ASSERT_TRUE (f.hosted.setBusesLayout (withMainOutput (f.hosted.getBusesLayout(), AudioChannelSet::mono())));
    f.hosted.acceptsStereo = false;
    f.hosted.layoutWhenPrepared.reset();

    f.wrapper.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (f.hosted.layoutWhenPrepared.has_value());
    EXPECT_EQ (f.hosted.layoutWhenPrepared->getMainOutputChannelSet(), AudioChannelSet::mono());
    EXPECT_EQ (f.wrapper.getBusesLayout().getMainOutputChannelSet(), AudioChannelSet::stereo());
}

TEST (WrapperHandOn, AddedBusesTakeTheHostedNewBusAndRemovalGoesThroughItFirst)
{
    for (const auto isInput : { false, true })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        Fixture f;
        const auto countBefore = f.wrapper.getBusCount (isInput);
        ASSERT_EQ (f.hosted.getBusCount (isInput), countBefore);

        for (int added = 1; added <= 2; ++added)
        {
            ASSERT_TRUE (f.wrapper.addBus (isInput));
            ASSERT_EQ (f.hosted.getBusCount (isInput), countBefore + added);
            ASSERT_EQ (f.wrapper.getBusCount (isInput), countBefore + added);

            auto* hostedBus = f.hosted.getBus (isInput, countBefore + added - 1);
            auto* mine = f.wrapper.getBus (isInput, countBefore + added - 1);
            ASSERT_NE (mine, nullptr);
            EXPECT_EQ (mine->getName(), hostedBus->getName());
            EXPECT_EQ (mine->getName(), juce::String (isInput ? "Side in " : "Aux out ") + juce::String (countBefore + added));
            EXPECT_EQ (mine->getDefaultLayout(), AudioChannelSet::mono());
            EXPECT_FALSE (mine->isEnabledByDefault());
            EXPECT_FALSE (mine->isEnabled());
        }

        // Both sides now agree on layouts with the new buses.
        EXPECT_EQ (f.wrapper.getBusesLayout(), f.hosted.getBusesLayout());

        ASSERT_TRUE (f.wrapper.removeBus (isInput));
        EXPECT_EQ (f.hosted.getBusCount (isInput), countBefore + 1);
        EXPECT_EQ (f.wrapper.getBusCount (isInput), countBefore + 1);
        EXPECT_EQ (f.wrapper.getBus (isInput, countBefore)->getName(), f.hosted.getBus (isInput, countBefore)->getName());

        ASSERT_TRUE (f.wrapper.removeBus (isInput));
        EXPECT_EQ (f.hosted.getBusCount (isInput), countBefore);
        EXPECT_EQ (f.wrapper.getBusCount (isInput), countBefore);
    }
}

// A block to play is rendered in the wrapper's own buffers and copied back
// once checked (a JACK cycle may read the device's at any moment); a bypassed
// one is handed on in place.
TEST (WrapperHandOn, EveryKindOfBlockReachesItsHostedCounterpart)
{
    Fixture f;
    f.wrapper.prepareToPlay (44100.0, 64);
    EXPECT_TRUE (f.wrapper.supportsDoublePrecisionProcessing());

    juce::AudioBuffer<float> floats (2, 64);
    juce::AudioBuffer<double> doubles (2, 64);
    juce::MidiBuffer midi;
    floats.clear();
    doubles.clear();

    f.wrapper.processBlock (doubles, midi);
    f.wrapper.processBlockBypassed (floats, midi);
    f.wrapper.processBlockBypassed (doubles, midi);
    f.wrapper.processBlock (floats, midi);

    ASSERT_EQ (f.hosted.blocks.size(), 4u);
    const std::tuple<const char*, const void*, bool> expected[] = {
        { "double", &doubles, false }, { "bypassed float", &floats, true }, { "bypassed double", &doubles, true }, { "float", &floats, false },
    };

    for (size_t i = 0; i < 4; ++i)
    {
        const auto [kind, callersBuffer, inPlace] = expected[i];
        EXPECT_STREQ (f.hosted.blocks[i].kind, kind) << i;
        EXPECT_EQ (f.hosted.blocks[i].buffer == callersBuffer, inPlace) << i;
        EXPECT_EQ (f.hosted.blocks[i].midi, &midi) << i;
    }

    // What the hosted instance wrote is in the caller's buffers; nothing was added.
    EXPECT_EQ (doubles.getSample (1, 63), 0.25);
    EXPECT_EQ (floats.getSample (0, 0), 0.25f);
    EXPECT_EQ (midi.getNumEvents(), 4);
}

TEST (WrapperHandOn, TheWrappersOwnPlayHeadIsHandedOnBeforeEveryBlock)
{
    Fixture f;
    f.wrapper.prepareToPlay (44100.0, 32);

    juce::AudioBuffer<float> floats (2, 32);
    juce::AudioBuffer<double> doubles (2, 32);
    juce::MidiBuffer midi;

    // None of its own: the hosted instance keeps what it has.
    FixedPlayHead hostedOwn, wrappers;
    f.hosted.setPlayHead (&hostedOwn);
    f.wrapper.processBlock (floats, midi);
    ASSERT_EQ (f.hosted.blocks.size(), 1u);
    EXPECT_EQ (f.hosted.blocks.back().playHead, &hostedOwn);

    // The wrapper's own field set the framework's way: handed on for each
    // block, of either precision, even when something changed it in between.
    f.wrapper.AudioProcessor::setPlayHead (&wrappers);

    for (int block = 0; block < 3; ++block)
    {
        f.hosted.setPlayHead (&hostedOwn);

        if (block == 1)
            f.wrapper.processBlock (doubles, midi);
        else
            f.wrapper.processBlock (floats, midi);

        EXPECT_EQ (f.hosted.blocks.back().playHead, &wrappers) << "block " << block;
    }

    EXPECT_EQ (f.hosted.blocks.size(), 4u);
}

//==============================================================================
namespace
{
    // Reads its state as a C string, as some synths do, and keeps what it read.
    class CStringStateInstance final : public QuietPluginInstance
    {
    public:
        CStringStateInstance() : QuietPluginInstance (BusesProperties().withOutput ("Main", AudioChannelSet::stereo(), true)) {}

        std::vector<std::string> statesRead;
        std::vector<int> sizesGiven;

        void setStateInformation (const void* data, int size) override                { keep (data, size); }
        void setCurrentProgramStateInformation (const void* data, int size) override  { keep (data, size); }

    private:
        void keep (const void* data, int size)
        {
            statesRead.emplace_back (static_cast<const char*> (data));
            sizesGiven.push_back (size);
        }
    };
}

TEST (WrapperHandOn, AStateReadAsACStringEndsWhereTheStateEnds)
{
    auto owned = std::make_unique<CStringStateInstance>();
    auto& hosted = *owned;
    WrapperProcessor wrapper (std::move (owned));

    // No terminating zero: what follows in memory is more text.
    const std::string memory = "preset=Warm Pad;cutoff=0.4" "GARBAGE-BEYOND-THE-STATE";
    const int stateSize = 26;

    wrapper.setStateInformation (memory.data(), stateSize);
    wrapper.setCurrentProgramStateInformation (memory.data(), stateSize);

    ASSERT_EQ (hosted.statesRead.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (hosted.statesRead[i], memory.substr (0, (size_t) stateSize));
        EXPECT_EQ (hosted.sizesGiven[i], stateSize);
    }
}
