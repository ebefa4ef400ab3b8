// NaN and infinity from the synth never leave the wrapper: the pass that
// finds them, for every kind of non-finite sample wherever it lies, the
// wrapper with a VST 2 synth that renders them, through the framework's own
// VST 2 hosting in single and double precision, and the device's block, which
// holds no such sample even while the synth is still rendering.
#include "wrapper/guards/NonFiniteSilencer.h"
#include "wrapper/PluginProcessor.h"
#include "support/QuietProcessor.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

using namespace sorvenax;

namespace
{
    template <typename Sample, typename Bits>
    Sample fromBits (Bits bits)
    {
        static_assert (sizeof (Sample) == sizeof (Bits));
        Sample value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    // Every class of non-finite value, by its bits: quiet and signalling NaNs
    // of either sign, the largest NaN payloads, and both infinities.
    template <typename Sample> std::vector<Sample> nonFiniteValues();

    template <> std::vector<float> nonFiniteValues()
    {
        std::vector<float> values;
        for (std::uint32_t bits : { 0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xff800001u, 0x7fffffffu, 0xffffffffu, 0x7f800000u, 0xff800000u })
            values.push_back (fromBits<float> (bits));
        return values;
    }

    template <> std::vector<double> nonFiniteValues()
    {
        std::vector<double> values;
        for (std::uint64_t bits : { 0x7ff8000000000000ull, 0xfff8000000000000ull, 0x7ff0000000000001ull, 0xfff0000000000001ull,
                                    0x7fffffffffffffffull, 0xffffffffffffffffull, 0x7ff0000000000000ull, 0xfff0000000000000ull })
            values.push_back (fromBits<double> (bits));
        return values;
    }

    // The finite values closest to the edge, which must pass untouched.
    template <typename Sample> std::vector<Sample> finiteEdges()
    {
        using L = std::numeric_limits<Sample>;
        return { L::max(), L::lowest(), L::min(), -L::min(), L::denorm_min(), -L::denorm_min(), (Sample) -0.0, (Sample) 0, (Sample) 1 };
    }

    template <typename Sample>
    void fillWithTone (juce::AudioBuffer<Sample>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (Sample) (0.5 * std::sin (0.01 * (i + 100 * ch))));
    }

    // Every sample +0.0, bit for bit.
    template <typename Sample>
    bool isSilent (const juce::AudioBuffer<Sample>& buffer)
    {
        const Sample zero {};

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (std::memcmp (buffer.getReadPointer (ch) + i, &zero, sizeof (Sample)) != 0)
                    return false;

        return true;
    }

    template <typename Sample>
    bool isEqual (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (Sample) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    // Lengths around the pass's vector steps (8 and 4 lanes, four vectors a
    // step) and the blocks the enforcer cuts; positions at both ends, in the
    // middle and in the part after the last whole step.
    template <typename Sample>
    void checkEveryPlacement()
    {
        for (int numChannels : { 1, 2, 3 })
        {
            for (int numSamples : { 1, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 256, 511, 512 })
            {
                for (int channel = 0; channel < numChannels; ++channel)
                {
                    for (int position : { 0, numSamples / 2, numSamples - 1 })
                    {
                        for (auto value : nonFiniteValues<Sample>())
                        {
                            SCOPED_TRACE (testing::Message() << numChannels << " channels, " << numSamples << " samples, channel "
                                                             << channel << " at " << position << ", value " << value);
                            juce::AudioBuffer<Sample> block (numChannels, numSamples);
                            fillWithTone (block);
                            block.setSample (channel, position, value);

                            ASSERT_TRUE (NonFiniteSilencer::silenceIfNotFinite (block));
                            ASSERT_TRUE (isSilent (block));
                        }
                    }
                }

                juce::AudioBuffer<Sample> block (numChannels, numSamples);
                fillWithTone (block);
                const auto edges = finiteEdges<Sample>();

                for (int i = 0; i < numSamples; ++i)
                    block.setSample (i % numChannels, i, edges[(size_t) i % edges.size()]);

                juce::AudioBuffer<Sample> before (block);
                EXPECT_FALSE (NonFiniteSilencer::silenceIfNotFinite (block)) << numChannels << " x " << numSamples;
                EXPECT_TRUE (isEqual (block, before));
            }
        }
    }

    //==============================================================================
    // The fault synth plays its tone without a note; every second block holds
    // one NaN or infinite sample.
    std::unique_ptr<WrapperProcessor> wrapperWithNonFiniteSynth()
    {
        juce::VSTPluginFormat format;
        auto instance = SynthFixture::createInstance (juce::File (SORVENAX_TEST_FAULT_SYNTHS_DIR).getChildFile ("non-finite-output/SorvenaX.so"),
                                                      format);

        if (instance == nullptr)
            return {};

        return std::make_unique<WrapperProcessor> (std::move (instance));
    }

    template <typename Sample>
    void playBlocksOfTheFaultSynth (WrapperProcessor& wrapper)
    {
        // The precision is the framework's per processor: both are told, as a
        // host that plays in double precision would have to.
        const auto precision = std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                              : juce::AudioProcessor::singlePrecision;
        wrapper.setProcessingPrecision (precision);
        wrapper.getHostedInstance()->setProcessingPrecision (precision);
        wrapper.prepareToPlay (44100.0, 512);
        juce::MidiBuffer midi;
        int silenced = 0, played = 0;

        for (int blockIndex = 0; blockIndex < 16; ++blockIndex)
        {
            juce::AudioBuffer<Sample> block (2, 512);
            block.clear();
            wrapper.processBlock (block, midi);

            if (isSilent (block))
            {
                ++silenced;
                continue;
            }

            ++played;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "block " << blockIndex << ", channel " << ch << ", sample " << i;

            EXPECT_NEAR (block.getMagnitude (0, 0, 512), 0.1, 0.01) << "block " << blockIndex;
        }

        EXPECT_EQ (silenced, 8);
        EXPECT_EQ (played, 8);
        wrapper.releaseResources();
    }
}

TEST (NonFiniteSilencer, SilencesTheBlockWhereverANonFiniteSampleLiesAndPassesEveryFiniteOne)
{
    checkEveryPlacement<float>();
    checkEveryPlacement<double>();
}

TEST (NonFiniteSilencer, LooksAtNothingInABlockFlaggedClear)
{
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    EXPECT_FALSE (NonFiniteSilencer::silenceIfNotFinite (block));
    EXPECT_TRUE (block.hasBeenCleared());
}

TEST (NonFiniteOutput, TheWrapperSilencesEachBlockOfTheSynthThatHoldsOneAndPassesTheOthers)
{
    auto wrapper = wrapperWithNonFiniteSynth();
    ASSERT_NE (wrapper, nullptr);
    ASSERT_TRUE (wrapper->supportsDoublePrecisionProcessing());

    {
        SCOPED_TRACE ("single precision");
        playBlocksOfTheFaultSynth<float> (*wrapper);
    }
    {
        SCOPED_TRACE ("double precision");
        playBlocksOfTheFaultSynth<double> (*wrapper);
    }
}

namespace
{
    // Writes NaN over its whole block, looks at the device's block while it is
    // still rendering (where a late JACK cycle would read it), then leaves
    // its input doubled in the first half: a bad block and then a good one.
    class NaNWhileRendering final : public QuietPluginInstance
    {
    public:
        NaNWhileRendering()
            : QuietPluginInstance (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo(), true)
                                                    .withOutput ("Out", juce::AudioChannelSet::stereo(), true)) {}

        using QuietPluginInstance::processBlock;
        void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer&) override
        {
            juce::AudioBuffer<float> input (block);

            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), std::numeric_limits<float>::quiet_NaN(), block.getNumSamples());

            for (int ch = 0; ch < device->getNumChannels(); ++ch)
                for (int i = 0; i < device->getNumSamples(); ++i)
                    if (! std::isfinite (device->getSample (ch, i)))
                        ++nonFiniteSeenOnTheDevice;

            if (goodBlock)
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    for (int i = 0; i < block.getNumSamples(); ++i)
                        block.setSample (ch, i, 2.0f * input.getSample (ch, i));
        }

        juce::AudioBuffer<float>* device = nullptr;
        bool goodBlock = false;
        int nonFiniteSeenOnTheDevice = 0;
    };
}

TEST (NonFiniteOutput, TheDevicesBlockNeverHoldsTheSynthsSamplesBeforeTheyAreChecked)
{
    auto owned = std::make_unique<NaNWhileRendering>();
    auto& synth = *owned;
    WrapperProcessor wrapper (std::move (owned));
    wrapper.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    // Blocks the size prepared, shorter, and one longer than promised (which
    // is rendered in place, so only the check after it keeps the device clean).
    for (auto [numSamples, good, renderedElsewhere] : { std::tuple { 512, false, true }, { 512, true, true }, { 100, true, true },
                                                        { 100, false, true }, { 600, false, false } })
    {
        SCOPED_TRACE (testing::Message() << numSamples << " samples, " << (good ? "good" : "bad") << " block");
        juce::AudioBuffer<float> device (2, numSamples);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                device.setSample (ch, i, 0.25f * (float) (ch + 1));

        synth.device = &device;
        synth.goodBlock = good;
        synth.nonFiniteSeenOnTheDevice = 0;
        wrapper.processBlock (device, midi);

        EXPECT_EQ (synth.nonFiniteSeenOnTheDevice == 0, renderedElsewhere);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (device.getMagnitude (ch, 0, numSamples), good ? 0.5f * (float) (ch + 1) : 0.0f) << "channel " << ch;
    }

    wrapper.releaseResources();
}
