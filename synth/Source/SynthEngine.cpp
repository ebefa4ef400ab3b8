/*
 * Runs a block through the voices and then the master effects. The voices share one context,
 * through which render() hands them the settings.
 */
#include "SynthEngine.h"

#include "SynthSound.h"
#include "SynthVoice.h"

namespace sorvenax
{

SynthEngine::SynthEngine()
{
    // The synthesiser owns the voices. The index gives each its own random seed and picks its pan
    // position.
    for (int i = 0; i < maxVoices; ++i)
        synthesiser.addVoice (new SynthVoice (context, i));

    synthesiser.addSound (new SynthSound());
}

void SynthEngine::prepare (double sampleRate, int maximumBlockSize)
{
    context.sampleRate = sampleRate;
    synthesiser.setCurrentPlaybackSampleRate (sampleRate);
    effects.prepare (sampleRate, maximumBlockSize);
    reset();
}

void SynthEngine::reset()
{
    // Channel 0 means all channels; false cuts the notes off without a release.
    synthesiser.allNotesOff (0, false);
    context.modWheel = 0.0f;
    // -1 means no earlier note, so the next one starts without a glide.
    context.previousNote = -1;
    effects.reset();
}

void SynthEngine::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const SynthSettings& settings)
{
    const auto numSamples = buffer.getNumSamples();
    // Voices add to the buffer, so it has to start silent.
    buffer.clear();

    // The pointer stays set after this call, so the settings must outlive it.
    context.settings = &settings;
    synthesiser.setVoiceLimit (settings.global.polyphony);
    synthesiser.renderNextBlock (buffer, midi, 0, numSamples);
    effects.process (buffer, numSamples, settings.global);
}

} // namespace sorvenax
