/*
 * Builds the JUCE parameter objects, each with its ID, range, default and, where needed, text
 * conversion. The four add methods pass a new object to the private add(), which moves it into the
 * group and returns a bare pointer that stays valid as long as the parameter's owner keeps it.
 */
#include "ParameterBuilder.h"

namespace sorvenax
{
namespace
{
// The version hint of every parameter ID made here.
constexpr int parameterVersion = 1;
}

juce::AudioParameterFloat* ParameterBuilder::addFloat (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue,
                                                       ValueFormats::ToText toText, ValueFormats::FromText fromText)
{
    jassert (range.interval > 0.0f);

    return add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, parameterVersion }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
                                             .withValueFromStringFunction (std::move (fromText))));
}

// The default counts from 0. Hosts see the index scaled to 0..1, so changing the number of choices
// shifts what saved automation selects.
juce::AudioParameterChoice* ParameterBuilder::addChoice (const juce::String& id, const juce::String& name,
                                                         const juce::StringArray& choices, int defaultIndex)
{
    return add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersion },
                                                              name, choices, defaultIndex));
}

juce::AudioParameterBool* ParameterBuilder::addBool (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, parameterVersion }, name, defaultValue,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction ([] (bool on, int) { return on ? "On" : "Off"; })));
}

juce::AudioParameterInt* ParameterBuilder::addInt (const juce::String& id, const juce::String& name,
                                                   int minimum, int maximum, int defaultValue, const juce::String& unit)
{
    return add (std::make_unique<juce::AudioParameterInt> (
        juce::ParameterID { id, parameterVersion }, name, minimum, maximum, defaultValue,
        juce::AudioParameterIntAttributes().withStringFromValueFunction ([unit] (int v, int)
        {
            return unit.isEmpty() ? juce::String (v) : juce::String (v) + " " + unit;
        })));
}

// The centre must lie strictly between minimum and maximum. For 0 to 100 with centre 25 the skew
// is 0.5: the middle of a slider gives 25 and a tenth of its travel gives 1, so low values get
// more room.
juce::NormalisableRange<float> skewedRange (float minimum, float maximum, float step, float centre)
{
    juce::NormalisableRange<float> range (minimum, maximum, step);
    range.setSkewForCentre (centre);
    return range;
}

} // namespace sorvenax
