/*
 * Filters one sample at a time with two integrator states, ic1 and ic2. Call setCoefficients()
 * before process() and again when cutoff, resonance or sample rate changes; it leaves the states
 * alone, so the sound carries on.
 */
#pragma once

#include "SynthSettings.h"

#include <cmath>

namespace sorvenax
{

// Topology-preserving state variable filter (trapezoidal integration), so
// cutoff changes between sub-blocks do not click.
class StateVariableFilter
{
public:
    void reset() noexcept    { ic1 = ic2 = 0.0f; }

    void setCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept
    {
        // The cutoff must stay below half the sample rate, where the tangent goes to infinity.
        // 1000 Hz at 48000 Hz gives g of about 0.0655.
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
        // Damping falls from 2 at no resonance to 0.04 at full resonance; staying above 0 keeps
        // the filter from ringing forever.
        k = 2.0f - 1.96f * juce::jlimit (0.0f, 1.0f, resonance);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    float process (float x, FilterMode mode) noexcept
    {
        const auto v3 = x - ic2;
        const auto v1 = a1 * ic1 + a2 * v3;
        const auto v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states advance in every mode, so switching the mode mid-note continues from the
        // current signal.
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;

        switch (mode)
        {
            case FilterMode::bandPass: return v1;
            case FilterMode::highPass: return x - k * v1 - v2;
            case FilterMode::lowPass:  break;
        }

        return v2;
    }

private:
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 2.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
};

} // namespace sorvenax
