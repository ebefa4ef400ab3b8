#pragma once

#include "ValueFormats.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// Adds parameters to a group and hands back typed pointers; the group (and
// later the processor) owns them.
class ParameterBuilder
{
public:
    explicit ParameterBuilder (juce::AudioProcessorParameterGroup& groupToFill) : group (groupToFill) {}

    // Every float range has a step so that a stored value reads back unchanged.
    juce::AudioParameterFloat* addFloat (const juce::String& id, const juce::String& name,
                                         juce::NormalisableRange<float> range, float defaultValue,
                                         ValueFormats::ToText toText,
                                         ValueFormats::FromText fromText = ValueFormats::number());

    juce::AudioParameterChoice* addChoice (const juce::String& id, const juce::String& name,
                                           const juce::StringArray& choices, int defaultIndex);

    juce::AudioParameterBool* addBool (const juce::String& id, const juce::String& name, bool defaultValue);

    juce::AudioParameterInt* addInt (const juce::String& id, const juce::String& name,
                                     int minimum, int maximum, int defaultValue, const juce::String& unit = {});

private:
    template <typename Parameter>
    Parameter* add (std::unique_ptr<Parameter> parameter)
    {
        auto* raw = parameter.get();
        group.addChild (std::move (parameter));
        return raw;
    }

    juce::AudioProcessorParameterGroup& group;
};

// A skewed range whose centre sits at the given value.
juce::NormalisableRange<float> skewedRange (float minimum, float maximum, float step, float centre);

} // namespace sorvenax
