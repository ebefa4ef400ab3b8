/*
 * Produces one wave sample from a phase that runs from 0 up to 1 and wraps. next() serves audio
 * and smooths the jumps of saw and square, while advance() serves slow modulation with the plain
 * shapes; both return the value at the current phase and then move on. They share that phase, so
 * an instance belongs to one sound or one LFO.
 */
#pragma once

#include "SynthSettings.h"

#include <cmath>

namespace sorvenax
{

// A phase-accumulating oscillator with PolyBLEP edges for saw and square.
class Oscillator
{
public:
    void reset (float startPhase = 0.0f) noexcept   { phase = startPhase; }

    float next (Waveform wave, float increment, float pulseWidth = 0.5f) noexcept
    {
        float out = 0.0f;

        switch (wave)
        {
            case Waveform::saw:
                out = 2.0f * phase - 1.0f - polyBlep (phase, increment);
                break;

            case Waveform::square:
            {
                out = phase < pulseWidth ? 1.0f : -1.0f;
                out += polyBlep (phase, increment);
                // Measures the phase from the falling edge, which needs its own correction: phase
                // 0.2 at width 0.5 becomes -0.3 and wraps to 0.7.
                auto shifted = phase - pulseWidth;
                if (shifted < 0.0f) shifted += 1.0f;
                out -= polyBlep (shifted, increment);
                break;
            }

            case Waveform::triangle:
                // Runs from 1 at phase 0 down to -1 at 0.5 and back. It has no jump, so it gets no
                // correction.
                out = 4.0f * std::abs (phase - 0.5f) - 1.0f;
                break;

            case Waveform::sine:
                out = std::sin (juce::MathConstants<float>::twoPi * phase);
                break;
        }

        phase += increment;
        // A single subtraction is enough only while the increment stays below 1.
        if (phase >= 1.0f) phase -= 1.0f;
        return out;
    }

    // Advances without producing samples: used for control-rate LFOs.
    float advance (Waveform wave, float increment) noexcept
    {
        const auto value = shape (wave, phase);
        // fmod copes with steps longer than a cycle: 0.9 + 2.3 wraps to 0.2.
        phase = std::fmod (phase + increment, 1.0f);
        return value;
    }

private:
    static float shape (Waveform wave, float p) noexcept
    {
        switch (wave)
        {
            case Waveform::saw:      return 2.0f * p - 1.0f;
            case Waveform::square:   return p < 0.5f ? 1.0f : -1.0f;
            case Waveform::triangle: return 4.0f * std::abs (p - 0.5f) - 1.0f;
            case Waveform::sine:     break;
        }

        return std::sin (juce::MathConstants<float>::twoPi * p);
    }

    // The correction reaches one sample to each side of a jump and is 0 elsewhere. With dt 0.1, t
    // = 0.05 gives -0.25 and t = 0.95 gives 0.25. dt must not exceed 0.5, or the two zones
    // overlap; dt 0 matches neither, so nothing is divided by it.
    static float polyBlep (float t, float dt) noexcept
    {
        if (t < dt)
        {
            t /= dt;
            return t + t - t * t - 1.0f;
        }

        if (t > 1.0f - dt)
        {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }

        return 0.0f;
    }

    float phase = 0.0f;
};

} // namespace sorvenax
