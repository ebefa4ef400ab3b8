/*
 * Declares the voice that the synthesiser starts, stops and renders. It holds its own layers and
 * per-note values, while the settings and mod wheel come from a context shared with the other
 * voices.
 */
#pragma once

#include "LayerVoice.h"
#include "VoiceContext.h"

namespace sorvenax
{

// One polyphonic voice: the four layers playing the same note.
class SynthVoice final : public juce::SynthesiserVoice
{
public:
    SynthVoice (VoiceContext& sharedContext, int voiceIndex);

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int pitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int, int) override {}
    void setCurrentPlaybackSampleRate (double newRate) override;
    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

private:
    // The 14-bit wheel rests at 8192: 0 gives -1, 8192 gives 0 and 16383 just under 1.
    static float bendFromWheel (int wheel) noexcept      { return (float) (wheel - 8192) / 8192.0f; }
    float targetPitch (const GlobalSettings& global) const noexcept;

    // A reference, so the context must outlive the voice.
    VoiceContext& context;
    std::array<LayerVoice, numLayers> layers;
    // Marks the layers still sounding for this note; the index matches that of the settings'
    // layers.
    std::array<bool, numLayers> layerStarted {};
    juce::Random random;
    const float spreadPosition;
    // glidingNote is a fractional MIDI note number, bend runs from -1 to 1, and velocity already
    // has the curve applied.
    float glidingNote = 60.0f, bend = 0.0f, driftSemitones = 0.0f, velocity = 0.0f;
};

} // namespace sorvenax
