/*
 * Plays one note on up to four layers. startNote() fixes the velocity, drift, glide start and the
 * set of layers that take part; renderNextBlock() then works in short chunks, updating the pitch
 * and mixing the layers for each. A released note keeps rendering until its last layer falls
 * silent, and only then does the voice free itself. The settings come from the shared context and
 * are read again in every render call, so parameter changes reach notes that are already sounding.
 */
#include "SynthVoice.h"

#include "SynthSound.h"

namespace sorvenax
{
namespace
{
// Expects 0 to 1 and leaves both ends in place. A velocity of 0.25 becomes 0.5 with the soft curve
// and 0.0625 with the hard one.
float applyCurve (VelocityCurve curve, float velocity) noexcept
{
    switch (curve)
    {
        case VelocityCurve::soft:   return std::sqrt (velocity);
        case VelocityCurve::hard:   return velocity * velocity;
        case VelocityCurve::linear: break;
    }

    return velocity;
}
} // namespace

SynthVoice::SynthVoice (VoiceContext& sharedContext, int voiceIndex)
    : context (sharedContext),
      random (0x5eed + voiceIndex),
      // Spreads the voices over four pan positions: -1, -1/3, 1/3, 1.
      spreadPosition ((float) (voiceIndex % 4) / 1.5f - 1.0f)
{
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    // The base class must store the rate first, because the glide in renderNextBlock() reads it
    // through getSampleRate().
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);

    // The synthesiser passes 0 while it has no rate yet.
    if (newRate <= 0.0)
        return;

    for (auto& layer : layers)
        layer.prepare (newRate);

    layerStarted.fill (false);
}

// Returns an offset in semitones, to be added to the note. Transpose 12, tune 50 cents and a full
// upward bend with range 2 give 12 + 0.5 + 2 = 14.5, without drift.
float SynthVoice::targetPitch (const GlobalSettings& global) const noexcept
{
    return (float) global.transpose + global.tuneCents / 100.0f + driftSemitones
         + bend * (float) global.bendRangeSemitones;
}

void SynthVoice::startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int pitchWheelPosition)
{
    // There are no settings before the engine's first render call.
    if (context.settings == nullptr)
        return;

    const auto& settings = *context.settings;
    const auto& global = settings.global;

    velocity = applyCurve (global.velocityCurve, juce::jlimit (0.0f, 1.0f, newVelocity));
    bend = bendFromWheel (pitchWheelPosition);
    // Maps the random 0 to 1 onto -1 to 1, drawn once per note, so the detuning stays constant
    // while the note sounds.
    driftSemitones = global.drift * 0.15f * (random.nextFloat() * 2.0f - 1.0f);
    // A glide starts at the previous note's pitch; without a glide or a previous note the voice
    // starts on its own pitch.
    glidingNote = (global.glideSeconds > 0.0f && context.previousNote >= 0) ? (float) context.previousNote
                                                                            : (float) midiNoteNumber;

    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto& layer = settings.layers[i];
        // Decided once per note: enabling a layer or widening its key range later affects new
        // notes only. If no layer qualifies, the next render call frees the voice.
        layerStarted[i] = layer.enabled && midiNoteNumber >= layer.keyLow && midiNoteNumber <= layer.keyHigh;

        if (layerStarted[i])
            layers[i].start (layer, global.lfoRetrigger);
    }
}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    for (auto& layer : layers)
    {
        if (allowTailOff)
            layer.release();
        else
            layer.kill();
    }

    // With a tail the voice must stay claimed while its layers fade, and renderNextBlock()
    // releases it. Without one, the synthesiser expects it to be free on return.
    if (! allowTailOff)
    {
        layerStarted.fill (false);
        clearCurrentNote();
    }
}

void SynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    bend = bendFromWheel (newPitchWheelValue);
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || context.settings == nullptr)
        return;

    const auto& settings = *context.settings;
    const auto& global = settings.global;
    const auto note = getCurrentlyPlayingNote();
    const auto numChannels = output.getNumChannels();

    NoteState state;
    state.note = note;
    state.velocity = velocity;
    state.modWheel = context.modWheel;
    state.panOffset = spreadPosition * global.panSpread;

    while (numSamples > 0)
    {
        const auto chunk = juce::jmin (numSamples, LayerVoice::maxChunk);

        // Moves a fraction of the remaining distance. With 0.1 s at 48000 Hz, a chunk of 48
        // samples covers 1 - exp (-0.01), about 1 %. Putting the chunk length in the exponent
        // makes the glide speed independent of how blocks are split.
        if (global.glideSeconds > 0.0f)
            glidingNote += ((float) note - glidingNote)
                         * (1.0f - std::exp (-(float) chunk / (float) (global.glideSeconds * getSampleRate())));
        else
            glidingNote = (float) note;

        state.pitch = glidingNote + targetPitch (global);

        // Cleared for every chunk, since the layers share these two buffers.
        float left[LayerVoice::maxChunk] {}, right[LayerVoice::maxChunk] {};
        bool anyActive = false;

        for (size_t i = 0; i < layers.size(); ++i)
        {
            if (! layerStarted[i])
                continue;

            if (layers[i].isActive())
                layers[i].renderChunk (left, right, chunk, settings.layers[i], global, state);

            // A layer that has finished is skipped for the rest of the note.
            layerStarted[i] = layers[i].isActive();
            anyActive = anyActive || layerStarted[i];
        }

        if (numChannels >= 2)
        {
            output.addFrom (0, startSample, left, chunk);
            output.addFrom (1, startSample, right, chunk);
        }
        else if (numChannels == 1)
        {
            // Each side is scaled by about 0.707, so two equal channels at 0.5 give 0.707 in mono
            // instead of 1.
            output.addFrom (0, startSample, left, chunk, juce::MathConstants<float>::sqrt2 * 0.5f);
            output.addFrom (0, startSample, right, chunk, juce::MathConstants<float>::sqrt2 * 0.5f);
        }

        // Checked after mixing, so the final chunk of a fading note is still heard. The rest of
        // the block needs nothing from this voice.
        if (! anyActive)
        {
            clearCurrentNote();
            return;
        }

        startSample += chunk;
        numSamples -= chunk;
    }
}

} // namespace sorvenax
