// A synth with one output channel is heard on both speakers: on a device with
// two or more outputs its channel goes to the first two; synths with more
// channels reach the device as they are. The whole chain, from the device's
// callback through the player, without allocating on the audio thread.
#include "standalone/StandalonePluginHolder.h"
#include "support/AudioThreadAllocationCounter.h"
#include "support/HolderTestEnvironment.h"
#include "support/QuietProcessor.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    // Channel c of every block holds 0.1 * (c + 1); only its own channel
    // count is accepted, so the player cannot make a mono synth stereo.
    struct ChannelNumberProcessor final : QuietProcessor<AudioProcessor>
    {
        explicit ChannelNumberProcessor (int numOutputs)
            : QuietProcessor (BusesProperties().withOutput ("Out", AudioChannelSet::canonicalChannelSet (numOutputs), true)),
              outputs (numOutputs)
        {
        }

        bool isBusesLayoutSupported (const BusesLayout& layouts) const override
        {
            return layouts.getMainInputChannels() == 0 && layouts.getMainOutputChannels() == outputs;
        }

        using QuietProcessor::processBlock;
        void processBlock (AudioBuffer<float>& buffer, MidiBuffer&) override
        {
            buffer.clear();

            for (int ch = 0; ch < jmin (outputs, buffer.getNumChannels()); ++ch)
                FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.1f * (float) (ch + 1), buffer.getNumSamples());
        }

        const int outputs;
    };

    void play (StandalonePluginHolder& holder, int numProcessorOutputs)
    {
        holder.stopProcessing();
        holder.processor = std::make_unique<ChannelNumberProcessor> (numProcessorOutputs);
        holder.startProcessing();
    }
}

TEST (MonoOutput, GoesToTheFirstTwoOutputsAndWiderSynthsAreUnchanged)
{
    struct Case
    {
        int processorOutputs, deviceOutputs;
        std::vector<float> expected;   // per device output
    };

    const Case cases[] = {
        { 1, 2, { 0.1f, 0.1f } },
        { 1, 3, { 0.1f, 0.1f, 0.0f } },
        { 1, 1, { 0.1f } },
        { 2, 2, { 0.1f, 0.2f } },
        { 2, 4, { 0.1f, 0.2f, 0.0f, 0.0f } },
        { 4, 4, { 0.1f, 0.2f, 0.3f, 0.4f } },
    };

    ASSERT_TRUE (AudioThreadAllocationCounter::isActive());

    for (const auto& c : cases)
    {
        // The synth given to a running device, and a device started under the synth.
        for (const bool deviceFirst : { true, false })
        {
            SCOPED_TRACE (String (c.processorOutputs) + " synth outputs, " + String (c.deviceOutputs) + " device outputs, "
                          + (deviceFirst ? "device first" : "synth first"));
            HolderTestEnvironment env;
            auto holder = makeApplicationHolder (nullptr);

            if (! deviceFirst)
                play (*holder, c.processorOutputs);

            ScriptedDeviceOptions options;
            options.numInputs = 0;
            options.numOutputs = c.deviceOutputs;
            auto* device = openScriptedDevice (holder->deviceManager, options, 0, c.deviceOutputs, 256);
            ASSERT_NE (device, nullptr);
            ASSERT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), c.deviceOutputs);

            if (deviceFirst)
                play (*holder, c.processorOutputs);

            // The first block may set up what the framework keeps for the thread.
            device->prepareBuffers (256);
            device->process (256);
            AudioThreadAllocationCounter::reset();

            {
                AudioThreadAllocationCounter::Scope counting;
                device->process (256);
            }

            EXPECT_EQ (AudioThreadAllocationCounter::getCount(), 0);

            for (int ch = 0; ch < c.deviceOutputs; ++ch)
                for (const int sample : { 0, 100, 255 })
                    EXPECT_FLOAT_EQ (device->getOutputBuffer().getSample (ch, sample), c.expected[(size_t) ch]) << "output " << ch;
        }
    }
}
