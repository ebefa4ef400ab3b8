/*
 * Gives typed access to the plug-in's global parameters, so that other code need not look them up
 * by ID. create() has to run before readInto(): the pointers start as null, and readInto() reads
 * through every one of them.
 */
#pragma once

#include "SynthSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// The 24 parameters that come first in the plug-in's list.
struct GlobalParameters
{
    // 20 single parameters plus the macros, so it holds while numMacros is 4; create() asserts the
    // sum in debug builds.
    static constexpr int count = 24;

    static std::unique_ptr<juce::AudioProcessorParameterGroup> create (GlobalParameters& out);

    void readInto (GlobalSettings& settings) const;

    // None of these pointers owns its parameter; the group from create() does.
    juce::AudioParameterFloat* masterVolume = nullptr;
    juce::AudioParameterFloat* masterTune = nullptr;
    juce::AudioParameterInt* transpose = nullptr;
    juce::AudioParameterInt* polyphony = nullptr;
    juce::AudioParameterInt* bendRange = nullptr;
    juce::AudioParameterChoice* velocityCurve = nullptr;
    juce::AudioParameterFloat* glideTime = nullptr;
    juce::AudioParameterFloat* panSpread = nullptr;
    juce::AudioParameterFloat* analogDrift = nullptr;
    juce::AudioParameterFloat* stereoWidth = nullptr;
    juce::AudioParameterFloat* masterDrive = nullptr;
    juce::AudioParameterBool* softClip = nullptr;
    juce::AudioParameterFloat* delayTime = nullptr;
    juce::AudioParameterFloat* delayFeedback = nullptr;
    juce::AudioParameterFloat* delayMix = nullptr;
    juce::AudioParameterBool* delayPingPong = nullptr;
    juce::AudioParameterFloat* reverbSize = nullptr;
    juce::AudioParameterFloat* reverbDamping = nullptr;
    juce::AudioParameterFloat* reverbMix = nullptr;
    juce::AudioParameterBool* lfoRetrigger = nullptr;
    std::array<juce::AudioParameterFloat*, numMacros> macros {};
};

} // namespace sorvenax
