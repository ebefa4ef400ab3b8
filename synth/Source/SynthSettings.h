/*
 * Holds the plain values that the audio code works from, refilled from the parameters at the start
 * of each block. The arrays have fixed sizes, so refilling them allocates nothing. Units are part
 * of many names: Hz, cents, semitones, octaves, seconds or milliseconds.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sorvenax
{

constexpr int numLayers = 4;
constexpr int numModSlots = 88;
constexpr int numMacros = 4;
constexpr int maxVoices = 16;

enum class Waveform { saw, square, triangle, sine };
enum class FilterMode { lowPass, bandPass, highPass };
enum class VelocityCurve { linear, soft, hard };

enum class ModSource
{
    off, lfo, ampEnvelope, filterEnvelope, velocity, note, modWheel,
    macro1, macro2, macro3, macro4
};

enum class ModDestination { pitch, cutoff, resonance, pulseWidth, level, pan };

// One modulation connection. By default the source is off and the amount is 0.
struct ModRoute
{
    ModSource source = ModSource::off;
    ModDestination destination = ModDestination::cutoff;
    float amount = 0.0f;
};

// A plain snapshot of one layer's parameters, taken once per block on the
// audio thread so the voices never touch parameter objects.
struct LayerSettings
{
    // Off by default; a voice skips a disabled layer when a note starts.
    bool enabled = false;
    Waveform wave = Waveform::saw;
    int octave = 0, semitone = 0;
    float fineCents = 0.0f, pulseWidth = 0.5f;
    float oscLevel = 0.0f, osc2Level = 0.0f, osc2DetuneCents = 0.0f;
    float subLevel = 0.0f, noiseLevel = 0.0f, drive = 0.0f;

    FilterMode filterMode = FilterMode::lowPass;
    float cutoffHz = 20000.0f, resonance = 0.0f;
    float filterEnvOctaves = 0.0f, keyTracking = 0.0f, filterVelocity = 0.0f;

    juce::ADSR::Parameters ampEnvelope, filterEnvelope;

    Waveform lfoWave = Waveform::sine;
    float lfoRateHz = 1.0f, lfoPitchSemitones = 0.0f, lfoCutoffOctaves = 0.0f, lfoLevelDepth = 0.0f;

    float velocitySensitivity = 1.0f, gain = 1.0f, pan = 0.0f;
    // Both ends are inclusive, so 60 to 60 plays a single key, and a low key above the high one
    // plays nothing.
    int keyLow = 0, keyHigh = 127;

    // Only the routes that do something, packed at the front.
    std::array<ModRoute, numModSlots> routes {};
    // Read only the first numRoutes entries. The snapshot is reused from block to block, so do not
    // count on later ones holding defaults.
    int numRoutes = 0;
};

struct GlobalSettings
{
    float masterGain = 1.0f, tuneCents = 0.0f;
    // Transpose counts whole semitones; the bend range is the shift at full wheel travel.
    int transpose = 0, polyphony = maxVoices, bendRangeSemitones = 2;
    VelocityCurve velocityCurve = VelocityCurve::linear;
    // A glide of 0 turns gliding off. Otherwise it is a time constant: about 63 % of the distance
    // is covered after that many seconds. A drift of 1 detunes each note by up to 0.15 semitones
    // either way.
    float glideSeconds = 0.0f, panSpread = 0.0f, drift = 0.0f;
    float stereoWidth = 1.0f, drive = 0.0f;
    bool softClip = true;
    float delayMs = 350.0f, delayFeedback = 0.0f, delayMix = 0.0f;
    bool delayPingPong = false;
    float reverbSize = 0.5f, reverbDamping = 0.5f, reverbMix = 0.0f;
    bool lfoRetrigger = true;
    std::array<float, numMacros> macros {};
};

struct SynthSettings
{
    GlobalSettings global;
    std::array<LayerSettings, numLayers> layers;
};

} // namespace sorvenax
