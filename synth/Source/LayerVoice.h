#pragma once

#include "Oscillator.h"
#include "StateVariableFilter.h"

namespace sorvenax
{

// What one note tells every layer it sounds on.
struct NoteState
{
    int note = 60;
    float pitch = 60.0f;        // in semitones, with glide, bend, tuning and drift
    float velocity = 1.0f;      // after the velocity curve
    float modWheel = 0.0f;
    float panOffset = 0.0f;
};

// One layer of one voice: oscillators, filter, two envelopes and an LFO.
class LayerVoice
{
public:
    static constexpr int maxChunk = 32;

    void prepare (double newSampleRate);
    void start (const LayerSettings& layer, bool retriggerLfo);
    void release();
    void kill();
    bool isActive() const noexcept      { return ampEnvelope.isActive(); }

    // Adds up to maxChunk samples into left and right.
    void renderChunk (float* left, float* right, int numSamples,
                      const LayerSettings& layer, const GlobalSettings& global, const NoteState& note);

private:
    struct Modulation
    {
        float pitch = 0.0f, cutoffOctaves = 0.0f, resonance = 0.0f, pulseWidth = 0.0f, level = 1.0f, pan = 0.0f;
    };

    Modulation modulate (const LayerSettings& layer, const GlobalSettings& global, const NoteState& note, float lfoValue) const;

    double sampleRate = 44100.0;
    Oscillator osc1, osc2, sub, lfo;
    StateVariableFilter filter;
    juce::ADSR ampEnvelope, filterEnvelope;
    juce::Random noise;
    float ampLevel = 0.0f, filterLevel = 0.0f;
    float gainLeft = 0.0f, gainRight = 0.0f;
    bool firstChunk = true;
};

} // namespace sorvenax
