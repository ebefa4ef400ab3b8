// The size enforcer between the device and the holder: chunking, pointer
// arithmetic, and devices that break their own promises.
#include "standalone/CallbackMaxSizeEnforcer.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace juce;
using namespace sorvenax;

namespace
{
    // One call as the target received it. The channel pointers are copied because the arrays
    // belong to the caller and may change after the call; the array addresses are kept as well, to
    // tell whose arrays they were.
    struct Call
    {
        int numIns, numOuts, numSamples;
        const float* const* inArray;
        float* const* outArray;
        std::vector<const float*> ins;
        std::vector<float*> outs;
    };

    // Stands where the holder would, behind the enforcer, and notes what gets through.
    struct RecordingTarget : public AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const* ins, int numIns, float* const* outs, int numOuts,
                                               int numSamples, const AudioIODeviceCallbackContext& context) override
        {
            lastContext = &context;
            calls.push_back ({ numIns, numOuts, numSamples, ins, outs,
                               std::vector<const float*> (ins, ins + numIns),
                               std::vector<float*> (outs, outs + numOuts) });

            // Writing 1.0 marks the samples the target was given: untouched ones keep the block's
            // 0.0 or a test's 0.3, and silenced ones are 0.0.
            for (int ch = 0; ch < numOuts; ++ch)
                FloatVectorOperations::fill (outs[ch], 1.0f, numSamples);
        }

        void audioDeviceAboutToStart (AudioIODevice* device) override   { startedWith.push_back (device); }
        void audioDeviceStopped() override                              { ++numStops; }
        void audioDeviceError (const String&) override                  { ++numErrors; }

        std::vector<Call> calls;
        std::vector<AudioIODevice*> startedWith;
        // Kept for comparing addresses only.
        const AudioIODeviceCallbackContext* lastContext = nullptr;
        int numStops = 0, numErrors = 0;
    };

    // Device-owned sample memory and pointer arrays, as a driver would hand them over.
    struct DeviceBlock
    {
        // The sample memory has at least one channel and one sample even when none is asked for,
        // while the pointer lists get exactly the requested number of entries. A block with 0
        // inputs therefore has an empty input list.
        DeviceBlock (int numIns, int numOuts, int numSamples)
            : inputs (jmax (1, numIns), jmax (1, numSamples)), outputs (jmax (1, numOuts), jmax (1, numSamples))
        {
            inputs.clear();
            outputs.clear();

            for (int ch = 0; ch < numIns; ++ch)    ins.push_back (inputs.getReadPointer (ch));
            for (int ch = 0; ch < numOuts; ++ch)   outs.push_back (outputs.getWritePointer (ch));
        }

        // The pointers below lead into these buffers, so a block is used in place and not copied.
        // Tests may replace an entry by nullptr without touching the memory behind it.
        AudioBuffer<float> inputs, outputs;
        std::vector<const float*> ins;
        std::vector<float*> outs;
    };

    // Calls the enforcer directly on the test's own thread, with no device manager between. Each
    // test gets a fresh fixture, so the recorded calls and counters start empty.
    struct EnforcerTest : public ::testing::Test
    {
        // The first channels of each direction are made active, and the device is opened before
        // the enforcer hears of it, as the enforcer goes by what the device reports at that
        // moment. A second call replaces the device of the first.
        void startDevice (int numIns, int numOuts, int bufferSize, ScriptedDeviceOptions options = {})
        {
            device = std::make_unique<ScriptedAudioIODevice> ("Scripted Device", options);
            BigInteger inMask, outMask;
            inMask.setRange (0, numIns, true);
            outMask.setRange (0, numOuts, true);
            device->open (inMask, outMask, 44100.0, bufferSize);
            enforcer.audioDeviceAboutToStart (device.get());
        }

        // A negative channel count means as many as the block has pointers, null ones included; an
        // explicit count can claim something else.
        void run (DeviceBlock& block, int numSamples, int numIns = -1, int numOuts = -1)
        {
            enforcer.audioDeviceIOCallbackWithContext (block.ins.data(), numIns < 0 ? (int) block.ins.size() : numIns,
                                                       block.outs.data(), numOuts < 0 ? (int) block.outs.size() : numOuts,
                                                       numSamples, context);
        }

        // Declared before the enforcer, which is constructed on it.
        RecordingTarget target;
        CallbackMaxSizeEnforcer enforcer { target };
        std::unique_ptr<ScriptedAudioIODevice> device;
        AudioIODeviceCallbackContext context;
    };
}

// A block of 1280 at a limit of 512 must arrive as three calls, at offsets 0, 512 and 1024, the
// last with the 256 samples left over. The cases also cover exact multiples, a block below the
// limit, a remainder of one sample and a limit of one.
TEST_F (EnforcerTest, CutsLongBlocksIntoChunksWithAdvancedPointers)
{
    struct Case { int maxBlockSize, numSamples; std::vector<int> chunks; };

    const Case cases[] {
        { 512, 1280, { 512, 512, 256 } },
        { 512, 1024, { 512, 512 } },
        { 512,  512, { 512 } },
        { 512,  100, { 100 } },
        { 128,  129, { 128, 1 } },
        {   1,    3, { 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("max " + std::to_string (c.maxBlockSize) + ", block " + std::to_string (c.numSamples));

        target.calls.clear();
        // Each case starts the same enforcer anew with another size, so a limit left from the case
        // before would show as wrong chunks.
        startDevice (2, 2, c.maxBlockSize);
        DeviceBlock block (2, 2, c.numSamples);
        run (block, c.numSamples);

        // Stops here on a mismatch, as the loop below indexes both lists.
        ASSERT_EQ (target.calls.size(), c.chunks.size());
        int offset = 0;

        for (size_t k = 0; k < c.chunks.size(); ++k)
        {
            const auto& call = target.calls[k];
            EXPECT_EQ (call.numSamples, c.chunks[k]);
            ASSERT_EQ (call.numIns, 2);
            ASSERT_EQ (call.numOuts, 2);

            for (int ch = 0; ch < 2; ++ch)
            {
                // The chunk has to point into the device's own memory, at its channel's start plus
                // the samples already handed on.
                EXPECT_EQ (call.ins[(size_t) ch],  block.ins[(size_t) ch]  + offset);
                EXPECT_EQ (call.outs[(size_t) ch], block.outs[(size_t) ch] + offset);
            }

            // Always the enforcer's own arrays, even for a single chunk.
            EXPECT_NE (call.inArray, block.ins.data());
            EXPECT_NE (call.outArray, block.outs.data());
            offset += call.numSamples;
        }

        // Every sample of the device's block was handed on exactly once.
        EXPECT_EQ (block.outputs.getMagnitude (0, c.numSamples), 1.0f);
        // The peak alone would miss a gap. A minimum of 1.0 shows that no sample of the second
        // channel kept its initial 0.0.
        EXPECT_EQ (block.outputs.findMinMax (1, 0, c.numSamples).getStart(), 1.0f);
    }
}

TEST_F (EnforcerTest, PassesTheDeviceContextOn)
{
    startDevice (0, 2, 512);
    DeviceBlock block (0, 2, 1280);
    run (block, 1280);
    // The address is compared, not the content. 1280 samples make three calls and each overwrites
    // lastContext, so this looks at the last chunk.
    EXPECT_EQ (target.lastContext, &context);
}

TEST_F (EnforcerTest, EmptyOrNegativeBlocksNeverReachTheTarget)
{
    startDevice (2, 2, 512);
    DeviceBlock block (2, 2, 16);

    // The smallest int is included because it has no positive counterpart: negating it would
    // overflow.
    for (const int numSamples : { 0, -1, -512, std::numeric_limits<int>::min() })
        run (block, numSamples);

    EXPECT_TRUE (target.calls.empty());
}

TEST_F (EnforcerTest, DeviceWithoutInputsGivesZeroInputChannels)
{
    startDevice (0, 2, 512);
    DeviceBlock block (0, 2, 700);
    run (block, 700);

    // 700 samples at 512 give chunks of 512 and 188; the absent inputs must stay absent in the
    // second one too.
    ASSERT_EQ (target.calls.size(), 2u);
    EXPECT_EQ (target.calls[0].numIns, 0);
    EXPECT_EQ (target.calls[1].numIns, 0);
    EXPECT_EQ (target.calls[1].numOuts, 2);
}

// A restart must replace both the size and the channel counts: at the old limit of 512 the second
// block would come as two chunks instead of four.
TEST_F (EnforcerTest, RestartRecutsAndRecountsWithTheNewDevice)
{
    startDevice (2, 2, 512);
    DeviceBlock first (2, 2, 1024);
    run (first, 1024);
    ASSERT_EQ (target.calls.size(), 2u);

    enforcer.audioDeviceStopped();
    target.calls.clear();

    ScriptedDeviceOptions fourOutputs;
    // Matches the four output channels that startDevice() activates.
    fourOutputs.numOutputs = 4;
    startDevice (1, 4, 256, fourOutputs);
    DeviceBlock second (1, 4, 1024);
    run (second, 1024);

    ASSERT_EQ (target.calls.size(), 4u);

    for (const auto& call : target.calls)
    {
        EXPECT_EQ (call.numSamples, 256);
        EXPECT_EQ (call.numIns, 1);
        ASSERT_EQ (call.numOuts, 4);
    }

    // The last output of the last chunk starts after three chunks of 256, at 768, so this one
    // pointer depends on both the new size and the new channel count.
    EXPECT_EQ (target.calls[3].outs[3], second.outs[3] + 768);
}

// The target hears of start and stop once each, while the device's error ends at the enforcer.
TEST_F (EnforcerTest, ForwardsStartAndStopButNoErrors)
{
    startDevice (2, 2, 512);
    ASSERT_EQ (target.startedWith.size(), 1u);
    EXPECT_EQ (target.startedWith[0], device.get());
    EXPECT_EQ (enforcer.getMaxBlockSize(), 512);

    enforcer.audioDeviceError ("device gone");
    enforcer.audioDeviceStopped();

    EXPECT_EQ (target.numErrors, 0);
    EXPECT_EQ (target.numStops, 1);

    // Until the next start the captured size stays.
    EXPECT_EQ (enforcer.getMaxBlockSize(), 512);
}

// A chunk size of zero would never advance through the block, and a negative one would go
// backwards. Such a device gets a silent block, and the target is not called.
TEST_F (EnforcerTest, DeviceReportingNoBufferSizeGetsSilenceAndNeverSpins)
{
    for (const int reported : { 0, -1, -4096 })
    {
        SCOPED_TRACE (reported);
        ScriptedDeviceOptions options;
        options.forceReportedBufferSize = true;
        options.reportedBufferSize = reported;
        startDevice (2, 2, 512, options);

        DeviceBlock block (2, 2, 256);
        // Filled with something audible first, so that the zeros expected below must have been
        // written by the enforcer.
        FloatVectorOperations::fill (block.outs[0], 0.3f, 256);
        FloatVectorOperations::fill (block.outs[1], 0.3f, 256);
        run (block, 256);

        EXPECT_TRUE (target.calls.empty());
        EXPECT_EQ (block.outputs.getMagnitude (0, 256), 0.0f);
    }
}

// All the cases share one start with 2 inputs and 2 outputs, and those that reach the target clear
// its calls for the next. A missing output stops the whole block, since the target would write to
// it; missing inputs only lower the count.
TEST_F (EnforcerTest, DeviceBreakingItsChannelPromiseIsNeverReadOrWrittenPast)
{
    // Reported 2 in / 2 out at start.
    startDevice (2, 2, 512);

    {
        SCOPED_TRACE ("fewer outputs: nothing downstream may write the missing channel");
        DeviceBlock block (2, 1, 600);
        FloatVectorOperations::fill (block.outs[0], 0.3f, 600);
        run (block, 600, 2, 1);
        EXPECT_TRUE (target.calls.empty());
        // The one channel that does exist is silenced over all 600 samples, beyond the first 512
        // too.
        EXPECT_EQ (block.outputs.getMagnitude (0, 0, 600), 0.0f);
    }

    {
        SCOPED_TRACE ("a null output channel");
        DeviceBlock block (2, 2, 100);
        FloatVectorOperations::fill (block.outs[0], 0.3f, 100);
        block.outs[1] = nullptr;
        run (block, 100);
        EXPECT_TRUE (target.calls.empty());
        // Only channel 0 is measured, the one whose pointer the enforcer still had.
        EXPECT_EQ (block.outputs.getMagnitude (0, 0, 100), 0.0f);
    }

    {
        SCOPED_TRACE ("no output array at all");
        // Called without run(), to hand over null arrays with counts of zero. There is nothing to
        // silence, so returning without a call is all that is expected.
        enforcer.audioDeviceIOCallbackWithContext (nullptr, 0, nullptr, 0, 100, context);
        EXPECT_TRUE (target.calls.empty());
    }

    {
        SCOPED_TRACE ("fewer inputs are handed on as fewer");
        DeviceBlock block (1, 2, 600);
        run (block, 600, 1, 2);
        ASSERT_EQ (target.calls.size(), 2u);
        EXPECT_EQ (target.calls[1].numIns, 1);
        // 600 samples give chunks of 512 and 88, and the remaining input advances with them.
        EXPECT_EQ (target.calls[1].ins[0], block.ins[0] + 512);
        EXPECT_EQ (target.calls[1].numOuts, 2);
        target.calls.clear();
    }

    {
        SCOPED_TRACE ("a null input channel ends the usable inputs");
        DeviceBlock block (2, 2, 64);
        block.ins[0] = nullptr;
        run (block, 64);
        ASSERT_EQ (target.calls.size(), 1u);
        // The null is at the first input, so the second is not handed on either, although its
        // pointer is valid: the usable inputs are those before the first null.
        EXPECT_EQ (target.calls[0].numIns, 0);
        target.calls.clear();
    }

    {
        SCOPED_TRACE ("more channels than reported: only the reported ones");
        DeviceBlock block (4, 4, 64);
        run (block, 64);
        ASSERT_EQ (target.calls.size(), 1u);
        // The device hands over four channels each way; the counts stay at the two it reported at
        // the start.
        EXPECT_EQ (target.calls[0].numIns, 2);
        EXPECT_EQ (target.calls[0].numOuts, 2);
    }
}
