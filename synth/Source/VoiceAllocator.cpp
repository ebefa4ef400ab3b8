/*
 * Hands notes and controllers to juce::Synthesiser and records the last note and the mod wheel in
 * the shared context. The base class's noteOn asks findFreeVoice for a voice. That search covers
 * only the first voices up to the limit.
 */
#include "VoiceAllocator.h"

namespace sorvenax
{

void VoiceAllocator::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    // The base call starts the voice, so the context must still hold the note before this one:
    // after 60, a 64 starts with previousNote at 60.
    juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
    context.previousNote = midiNoteNumber;
}

void VoiceAllocator::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    if (controllerNumber == 1)
        context.modWheel = (float) controllerValue / 127.0f;

    juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
}

juce::SynthesiserVoice* VoiceAllocator::findFreeVoice (juce::SynthesiserSound* sound, int, int,
                                                       bool stealIfNoneAvailable) const
{
    // A limit of 0 still leaves one voice.
    const auto limit = juce::jlimit (1, voices.size(), voiceLimit);

    for (int i = 0; i < limit; ++i)
    {
        auto* voice = voices.getUnchecked (i);

        if (! voice->isVoiceActive() && voice->canPlaySound (sound))
            return voice;
    }

    if (! stealIfNoneAvailable)
        return nullptr;

    // Steal the oldest released voice, or else the oldest held one.
    juce::SynthesiserVoice* oldestReleased = nullptr;
    juce::SynthesiserVoice* oldest = nullptr;

    for (int i = 0; i < limit; ++i)
    {
        auto* voice = voices.getUnchecked (i);

        if (! voice->canPlaySound (sound))
            continue;

        if (oldest == nullptr || voice->wasStartedBefore (*oldest))
            oldest = voice;

        if (! voice->isKeyDown() && (oldestReleased == nullptr || voice->wasStartedBefore (*oldestReleased)))
            oldestReleased = voice;
    }

    // Null when no voice within the limit can play the sound.
    return oldestReleased != nullptr ? oldestReleased : oldest;
}

} // namespace sorvenax
