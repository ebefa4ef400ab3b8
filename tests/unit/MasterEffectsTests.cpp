// The stand-in synth's output chain: an effect at mix 0 is left out of the
// signal path entirely, and nothing it held comes back when it is turned up.
#include "../../synth/Source/MasterEffects.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    struct EffectsRig
    {
        EffectsRig()  { effects.prepare (sampleRate, blockSize); }

        // Plays `seconds` of a 220 Hz tone (or silence) and returns the peak output.
        float play (double seconds, bool tone)
        {
            float peak = 0.0f;

            for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, tone ? 0.5f * std::sin ((float) (phase + i) * 0.0313f) : 0.0f);

                phase += blockSize;
                effects.process (buffer, blockSize, settings);
                peak = jmax (peak, buffer.getMagnitude (0, blockSize));
            }

            return peak;
        }

        sorvenax::MasterEffects effects;
        sorvenax::GlobalSettings settings;
        AudioBuffer<float> buffer { 2, blockSize };
        int phase = 0;
    };

    struct EffectCase
    {
        const char* name;
        float sorvenax::GlobalSettings::* mix;
    };

    const EffectCase effectCases[] = {
        { "delay",  &sorvenax::GlobalSettings::delayMix },
        { "reverb", &sorvenax::GlobalSettings::reverbMix },
    };
}

TEST (MasterEffects, AnEffectAtMixZeroPassesTheSignalUnchanged)
{
    EffectsRig rig;
    rig.settings.softClip = false;
    rig.settings.delayFeedback = 0.7f;

    // Heard once, then turned down: after the glide the output is the input, sample for sample.
    for (auto& c : effectCases)
        rig.settings.*c.mix = 1.0f;

    rig.play (0.5, true);

    for (auto& c : effectCases)
        rig.settings.*c.mix = 0.0f;

    rig.play (0.1, true);

    for (int block = 0; block < 20; ++block)
    {
        AudioBuffer<float> input (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (ch, i, 0.5f * std::sin ((float) (block * blockSize + i) * 0.0313f));

        rig.buffer.makeCopyOf (input);
        rig.effects.process (rig.buffer, blockSize, rig.settings);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (rig.buffer.getSample (ch, i), input.getSample (ch, i)) << "block " << block << ", sample " << i;
    }
}

TEST (MasterEffects, AnEffectTurnedUpAgainDoesNotReplayWhatItHeldBeforeItWasTurnedDown)
{
    for (auto& c : effectCases)
    {
        SCOPED_TRACE (c.name);
        EffectsRig rig;
        rig.settings.delayFeedback = 0.9f;
        rig.settings.reverbSize = 1.0f;
        rig.settings.*c.mix = 1.0f;

        EXPECT_GT (rig.play (1.0, true), 0.1f);

        // Long enough at mix 0 that a running effect would have rung out.
        rig.settings.*c.mix = 0.0f;
        rig.play (20.0, false);

        rig.settings.*c.mix = 1.0f;
        EXPECT_LT (rig.play (0.5, false), 1.0e-4f);

        // And it works again from the first block it is heard.
        EXPECT_GT (rig.play (1.0, true), 0.1f);
    }
}
