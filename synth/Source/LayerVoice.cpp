/*
 * Renders one layer of a note in short chunks and adds it to the output. Pitch, cutoff, pulse
 * width and pan are worked out once per chunk from the settings, the note and the modulation
 * routes, while the envelopes, the filter and the gain ramp run per sample. The envelope levels
 * left at the end of a chunk feed the modulation of the next one. prepare() has to come first and
 * start() before each note; release() lets the envelopes run out, and kill() silences the layer at
 * once.
 */
#include "LayerVoice.h"

namespace sorvenax
{
namespace
{
// Pitch 69 is 440 Hz and 12 semitones double it, so 81 gives 880 Hz and 57 gives 220 Hz. Fractions
// of a semitone work too.
float frequencyOf (float pitch) noexcept
{
    return 440.0f * std::exp2 ((pitch - 69.0f) / 12.0f);
}
} // namespace

void LayerVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    ampEnvelope.setSampleRate (sampleRate);
    filterEnvelope.setSampleRate (sampleRate);
    kill();
}

void LayerVoice::start (const LayerSettings& layer, bool retriggerLfo)
{
    osc1.reset();
    // The offset keeps osc2 from starting in step with osc1, where equal pitches would simply add
    // up to one louder wave.
    osc2.reset (0.37f);
    sub.reset();
    if (retriggerLfo)
        lfo.reset();

    filter.reset();
    ampEnvelope.reset();
    filterEnvelope.reset();
    // The times must be set before noteOn(), which picks the first envelope stage from them.
    ampEnvelope.setParameters (layer.ampEnvelope);
    filterEnvelope.setParameters (layer.filterEnvelope);
    ampEnvelope.noteOn();
    filterEnvelope.noteOn();
    ampLevel = filterLevel = 0.0f;
    // Makes the next renderChunk() jump to its gain instead of ramping from whatever the previous
    // note left behind.
    firstChunk = true;
}

void LayerVoice::release()
{
    ampEnvelope.noteOff();
    filterEnvelope.noteOff();
}

void LayerVoice::kill()
{
    ampEnvelope.reset();
    filterEnvelope.reset();
    filter.reset();
    ampLevel = filterLevel = 0.0f;
    gainLeft = gainRight = 0.0f;
}

LayerVoice::Modulation LayerVoice::modulate (const LayerSettings& layer, const GlobalSettings& global,
                                             const NoteState& note, float lfoValue) const
{
    // Indexed by route.source, so the order here must match the order of that enum. The note
    // counts from middle C: 60 gives 0, 120 gives 1.
    const float sources[] = { 0.0f, lfoValue, ampLevel, filterLevel, note.velocity,
                              (float) (note.note - 60) / 60.0f, note.modWheel,
                              global.macros[0], global.macros[1], global.macros[2], global.macros[3] };

    Modulation m;

    for (int i = 0; i < layer.numRoutes; ++i)
    {
        const auto& route = layer.routes[(size_t) i];
        const auto value = route.amount * sources[(size_t) route.source];

        switch (route.destination)
        {
            case ModDestination::pitch:      m.pitch += 24.0f * value; break;
            case ModDestination::cutoff:     m.cutoffOctaves += 6.0f * value; break;
            case ModDestination::resonance:  m.resonance += value; break;
            case ModDestination::pulseWidth: m.pulseWidth += 0.45f * value; break;
            // Level routes multiply, while the others add up. A value of -1 mutes and +1 doubles;
            // the floor at 0 stops a stronger negative value from inverting the signal.
            case ModDestination::level:      m.level *= juce::jmax (0.0f, 1.0f + value); break;
            case ModDestination::pan:        m.pan += value; break;
        }
    }

    return m;
}

void LayerVoice::renderChunk (float* left, float* right, int numSamples,
                              const LayerSettings& layer, const GlobalSettings& global, const NoteState& note)
{
    jassert (numSamples <= maxChunk);

    ampEnvelope.setParameters (layer.ampEnvelope);
    filterEnvelope.setParameters (layer.filterEnvelope);

    // The LFO moves on by a whole chunk at once: 5 Hz over 32 samples at 48 kHz is about 0.0033 of
    // a cycle.
    const auto lfoValue = lfo.advance (layer.lfoWave, (float) (layer.lfoRateHz * numSamples / sampleRate));
    const auto mod = modulate (layer, global, note, lfoValue);
    // Keeps every oscillator increment at or below 0.45 of a cycle per sample, which the edge
    // smoothing in Oscillator relies on, and also caps the cutoff.
    const auto nyquistGuard = (float) sampleRate * 0.45f;

    const auto pitch = note.pitch + (float) (12 * layer.octave + layer.semitone) + layer.fineCents / 100.0f
                       + lfoValue * layer.lfoPitchSemitones + mod.pitch;
    const auto frequency = juce::jmin (frequencyOf (pitch), nyquistGuard);
    const auto increment1 = (float) (frequency / sampleRate);
    const auto increment2 = (float) (juce::jmin (frequency * std::exp2 (layer.osc2DetuneCents / 1200.0f), nyquistGuard) / sampleRate);
    const auto incrementSub = increment1 * 0.5f;
    const auto pulseWidth = juce::jlimit (0.05f, 0.95f, layer.pulseWidth + mod.pulseWidth);

    // The sum is in octaves. With full tracking note 72 adds 1; with filterVelocity at 1, a
    // velocity of 0.5 takes away 2 and full velocity changes nothing.
    const auto cutoffOctaves = layer.filterEnvOctaves * filterLevel
                             + layer.keyTracking * (float) (note.note - 60) / 12.0f
                             + layer.filterVelocity * 4.0f * (note.velocity - 1.0f)
                             + lfoValue * layer.lfoCutoffOctaves + mod.cutoffOctaves;
    const auto cutoff = juce::jlimit (20.0f, nyquistGuard, layer.cutoffHz * std::exp2 (cutoffOctaves));
    filter.setCoefficients (cutoff, layer.resonance + mod.resonance, sampleRate);

    const auto velocityGain = 1.0f - layer.velocitySensitivity + layer.velocitySensitivity * note.velocity;
    // The LFO only ever lowers the level: at +1 the gain is 1, at -1 it is 1 minus the depth.
    const auto lfoGain = 1.0f - layer.lfoLevelDepth * 0.5f * (1.0f - lfoValue);
    const auto gain = layer.enabled ? layer.gain * velocityGain * lfoGain * mod.level : 0.0f;
    const auto pan = juce::jlimit (-1.0f, 1.0f, layer.pan + note.panOffset + mod.pan);
    // Constant-power panning: -1..1 maps to 0..pi/2, so the centre gives both sides about 0.707
    // and the summed power stays equal.
    const auto angle = (pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const auto targetLeft = gain * std::cos (angle);
    const auto targetRight = gain * std::sin (angle);

    if (firstChunk)
    {
        gainLeft = targetLeft;
        gainRight = targetRight;
        firstChunk = false;
    }

    const auto stepLeft = (targetLeft - gainLeft) / (float) numSamples;
    const auto stepRight = (targetRight - gainRight) / (float) numSamples;
    const auto driveAmount = 1.0f + 4.0f * layer.drive;

    for (int i = 0; i < numSamples; ++i)
    {
        auto x = layer.oscLevel * osc1.next (layer.wave, increment1, pulseWidth);

        if (layer.osc2Level > 0.0f)
            x += layer.osc2Level * osc2.next (layer.wave, increment2, pulseWidth);

        if (layer.subLevel > 0.0f)
            x += layer.subLevel * sub.next (Waveform::square, incrementSub);

        if (layer.noiseLevel > 0.0f)
            x += layer.noiseLevel * (noise.nextFloat() * 2.0f - 1.0f);

        // Small signals gain up to 1 + drive while peaks are held down: at drive 1 a quiet input
        // doubles, but the output cannot pass 2 / 5 = 0.4.
        if (layer.drive > 0.0f)
            x = std::tanh (x * driveAmount) / driveAmount * (1.0f + layer.drive);

        filterLevel = filterEnvelope.getNextSample();
        ampLevel = ampEnvelope.getNextSample();

        const auto y = filter.process (x, layer.filterMode) * ampLevel;
        gainLeft += stepLeft;
        gainRight += stepRight;
        left[i] += y * gainLeft;
        right[i] += y * gainRight;
    }

    // Sets the exact targets, so rounding in the added steps does not carry over into later
    // chunks.
    gainLeft = targetLeft;
    gainRight = targetRight;

    // A layer switched off mid-note has faded out over this chunk.
    if (! layer.enabled)
        kill();
}

} // namespace sorvenax
