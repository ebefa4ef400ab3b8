/*
 * Gives typed access to the host parameters of one synth layer and declares the step that turns
 * them into a plain LayerSettings. The create function returns a parameter group and takes the
 * struct that is to hold the typed pointers, and readInto takes the settings object to write. The
 * struct keeps bare pointers and owns nothing, so the parameters have to outlive it.
 */
#pragma once

#include "SynthSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// One layer's 300 parameters: 36 sound parameters, then a modulation matrix
// of 88 slots with a source, a destination and an amount each.
struct LayerParameters
{
    static constexpr int soundParameterCount = 36;
    // A slot adds three parameters, so 88 slots give 36 + 3 * 88 = 300. soundParameterCount is a
    // plain number that has to be kept equal to the number of single pointers below.
    static constexpr int count = soundParameterCount + 3 * numModSlots;

    // layerNumber counts from 1.
    static std::unique_ptr<juce::AudioProcessorParameterGroup> create (int layerNumber, LayerParameters& out);

    void readInto (LayerSettings& settings) const;

    struct ModSlot
    {
        juce::AudioParameterChoice* source = nullptr;
        juce::AudioParameterChoice* destination = nullptr;
        juce::AudioParameterFloat* amount = nullptr;
    };

    // These stay null until they are filled in, so a default-constructed object has no values to
    // read yet.
    juce::AudioParameterBool* enabled = nullptr;
    juce::AudioParameterChoice* oscWave = nullptr;
    juce::AudioParameterInt* octave = nullptr;
    juce::AudioParameterInt* semitone = nullptr;
    juce::AudioParameterFloat* fineTune = nullptr;
    juce::AudioParameterFloat* pulseWidth = nullptr;
    juce::AudioParameterFloat* oscLevel = nullptr;
    juce::AudioParameterFloat* osc2Level = nullptr;
    juce::AudioParameterFloat* osc2Detune = nullptr;
    juce::AudioParameterFloat* subLevel = nullptr;
    juce::AudioParameterFloat* noiseLevel = nullptr;
    juce::AudioParameterFloat* drive = nullptr;
    juce::AudioParameterChoice* filterType = nullptr;
    juce::AudioParameterFloat* cutoff = nullptr;
    juce::AudioParameterFloat* resonance = nullptr;
    juce::AudioParameterFloat* filterEnvAmount = nullptr;
    juce::AudioParameterFloat* keyTracking = nullptr;
    juce::AudioParameterFloat* filterVelocity = nullptr;
    juce::AudioParameterFloat* ampAttack = nullptr;
    juce::AudioParameterFloat* ampDecay = nullptr;
    juce::AudioParameterFloat* ampSustain = nullptr;
    juce::AudioParameterFloat* ampRelease = nullptr;
    juce::AudioParameterFloat* filterAttack = nullptr;
    juce::AudioParameterFloat* filterDecay = nullptr;
    juce::AudioParameterFloat* filterSustain = nullptr;
    juce::AudioParameterFloat* filterRelease = nullptr;
    juce::AudioParameterChoice* lfoWave = nullptr;
    juce::AudioParameterFloat* lfoRate = nullptr;
    juce::AudioParameterFloat* lfoToPitch = nullptr;
    juce::AudioParameterFloat* lfoToCutoff = nullptr;
    juce::AudioParameterFloat* lfoToLevel = nullptr;
    juce::AudioParameterFloat* velocitySensitivity = nullptr;
    juce::AudioParameterFloat* volume = nullptr;
    juce::AudioParameterFloat* pan = nullptr;
    juce::AudioParameterInt* keyLow = nullptr;
    juce::AudioParameterInt* keyHigh = nullptr;

    std::array<ModSlot, numModSlots> modSlots {};
};

// An AudioParameterChoice holds an index into its list, not the text, so the order of the names
// decides what a stored choice means.
juce::StringArray waveformNames();
juce::StringArray filterTypeNames();
juce::StringArray modSourceNames();
juce::StringArray modDestinationNames();

} // namespace sorvenax
