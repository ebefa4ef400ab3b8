/*
 * Processes the finished mix in place, one block at a time, with settings that may change between
 * blocks. Delay time, delay mix and master gain glide towards their targets, and the delay line
 * and reverb carry their tails from block to block. An effect whose mix has settled at 0 is
 * bypassed, and its memory is wiped when it comes back. prepare() sizes the delay line and must
 * run before process(); reset() returns to the state in which the first block snaps to its
 * settings.
 */
#include "MasterEffects.h"

namespace sorvenax
{
namespace
{
constexpr double maximumDelaySeconds = 2.1;

float softClip (float x) noexcept
{
    constexpr float knee = 0.8f, headroom = 1.0f - knee;
    const auto magnitude = std::abs (x);

    if (magnitude <= knee)
        return x;

    return std::copysign (knee + headroom * std::tanh ((magnitude - knee) / headroom), x);
}
} // namespace

void MasterEffects::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    delayLine.setSize (2, (int) std::ceil (maximumDelaySeconds * sampleRate) + 2);
    delaySamples.reset (sampleRate, 0.1);
    delayMix.reset (sampleRate, 0.02);
    masterGain.reset (sampleRate, 0.02);
    reverb.setSampleRate (sampleRate);
    // juce::Reverb glides its gains over 10 ms.
    reverbRampSamples = (int) std::ceil (0.01 * sampleRate) + 1;
    // Has to come last: it clears the delay line at its new size, and setSize() alone does not
    // promise silence.
    reset();
}

void MasterEffects::reset()
{
    delayLine.clear();
    delayWritePosition = 0;
    reverb.reset();
    // Zero also marks the delay time as not yet set; process() looks for it and jumps straight to
    // the first target.
    delaySamples.setCurrentAndTargetValue (0.0f);
    delayMix.setCurrentAndTargetValue (0.0f);
    masterGain.setCurrentAndTargetValue (0.0f);
    gainPrimed = false;
    delaySkipped = reverbSkipped = false;
    reverbSamplesAtZeroMix = 0;
}

void MasterEffects::processDelay (float* left, float* right, int numSamples, const GlobalSettings& settings)
{
    const auto length = delayLine.getNumSamples();
    auto* lineLeft = delayLine.getWritePointer (0);
    auto* lineRight = delayLine.getWritePointer (1);
    const auto feedback = settings.delayFeedback;

    for (int i = 0; i < numSamples; ++i)
    {
        // At least one sample of delay is needed, because the slot at the write position is still
        // old when it is read and gets its new value further down.
        const auto delay = juce::jlimit (1.0f, (float) (length - 2), delaySamples.getNextValue());
        auto readPosition = (float) delayWritePosition - delay;
        if (readPosition < 0.0f)
            readPosition += (float) length;

        const auto index = (int) readPosition;
        const auto next = index + 1 < length ? index + 1 : 0;
        const auto fraction = readPosition - (float) index;
        // Linear interpolation between neighbouring samples lets the delay time glide through
        // fractions: a fraction of 0.25 takes three quarters of the first sample and one quarter
        // of the next.
        const auto wetLeft = lineLeft[index] + fraction * (lineLeft[next] - lineLeft[index]);
        const auto wetRight = lineRight[index] + fraction * (lineRight[next] - lineRight[index]);

        const auto inLeft = left[i], inRight = right != nullptr ? right[i] : left[i];

        // Only the left line takes input, mixed to mono, and each line feeds the other. With
        // feedback 0.5 a click of 1 comes back left at 1, then right at 0.5, then left at 0.25,
        // one delay time apart.
        if (settings.delayPingPong)
        {
            lineLeft[delayWritePosition] = 0.5f * (inLeft + inRight) + feedback * wetRight;
            lineRight[delayWritePosition] = feedback * wetLeft;
        }
        else
        {
            lineLeft[delayWritePosition] = inLeft + feedback * wetLeft;
            lineRight[delayWritePosition] = inRight + feedback * wetRight;
        }

        if (++delayWritePosition >= length)
            delayWritePosition = 0;

        const auto mix = delayMix.getNextValue();
        left[i] = inLeft + mix * wetLeft;
        if (right != nullptr)
            right[i] = inRight + mix * wetRight;
    }
}

void MasterEffects::processReverb (float* left, float* right, int numSamples, const GlobalSettings& settings)
{
    // Once a whole glide has run at mix 0, the reverb's wet gain is exactly 0
    // and its dry gain exactly 1.
    if (settings.reverbMix == 0.0f && reverbSamplesAtZeroMix >= reverbRampSamples)
    {
        // Remembered so that the next audible block clears the old tail first. At 48 kHz the ramp
        // count is 481, so with blocks of 256 the reverb runs for two blocks at mix 0 and rests
        // from the third.
        reverbSkipped = true;
        return;
    }

    if (settings.reverbMix == 0.0f)
        reverbSamplesAtZeroMix += numSamples;
    else
        reverbSamplesAtZeroMix = 0;

    if (std::exchange (reverbSkipped, false))
        reverb.reset();

    juce::Reverb::Parameters reverbParameters;
    reverbParameters.roomSize = settings.reverbSize;
    reverbParameters.damping = settings.reverbDamping;
    // The mix sets the wet level only; the dry signal stays at full level whatever the mix is.
    reverbParameters.wetLevel = 0.5f * settings.reverbMix;
    reverbParameters.dryLevel = 0.5f;    // the reverb doubles its dry signal
    reverbParameters.width = 1.0f;
    reverb.setParameters (reverbParameters);

    if (right != nullptr)
        reverb.processStereo (left, right, numSamples);
    else
        reverb.processMono (left, numSamples);
}

void MasterEffects::process (juce::AudioBuffer<float>& buffer, int numSamples, const GlobalSettings& settings)
{
    // Channels beyond the second are left as they are.
    const auto numChannels = juce::jmin (2, buffer.getNumChannels());
    if (numChannels == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    if (settings.drive > 0.0f)
    {
        const auto amount = settings.drive;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            // Crossfades between the clean and the shaped signal: at amount 0.5 an input of 0.5
            // gives 0.25 + 0.5 * tanh (1), about 0.631.
            for (int i = 0; i < numSamples; ++i)
                data[i] = (1.0f - amount) * data[i] + amount * std::tanh (2.0f * data[i]);
        }
    }

    delaySamples.setTargetValue ((float) (settings.delayMs * 0.001 * sampleRate));
    delayMix.setTargetValue (settings.delayMix);

    if (delaySamples.getCurrentValue() <= 0.0f)
        delaySamples.setCurrentAndTargetValue (delaySamples.getTargetValue());

    // Both values are checked so that a mix just turned down to 0 still fades out before the delay
    // stops.
    if (delayMix.getCurrentValue() == 0.0f && delayMix.getTargetValue() == 0.0f)
    {
        // Keeps the delay time gliding as if the delay had run, so it is up to date on return.
        delaySamples.skip (numSamples);
        delaySkipped = true;
    }
    else
    {
        if (std::exchange (delaySkipped, false))
        {
            delayLine.clear();
            delayWritePosition = 0;
        }

        processDelay (left, right, numSamples, settings);
    }

    processReverb (left, right, numSamples, settings);


    if (right != nullptr && settings.stereoWidth != 1.0f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto mid = 0.5f * (left[i] + right[i]);
            // Width scales the difference between the channels. For 0.6 and 0.2, mid is 0.4 and
            // side 0.2: width 0 gives 0.4 on both, width 2 gives 0.8 and 0.
            const auto side = 0.5f * (left[i] - right[i]) * settings.stereoWidth;
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }

    // The first block starts at the set volume instead of fading in.
    if (gainPrimed)
        masterGain.setTargetValue (settings.masterGain);
    else
        masterGain.setCurrentAndTargetValue (settings.masterGain);

    gainPrimed = true;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = masterGain.getNextValue();
        left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }

    // Runs after the master volume, so a high volume setting is caught as well.
    if (settings.softClip)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            for (int i = 0; i < numSamples; ++i)
                data[i] = softClip (data[i]);
        }
    }
}

} // namespace sorvenax
