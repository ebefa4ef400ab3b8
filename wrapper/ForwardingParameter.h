#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class WrapperProcessor;

namespace sorvenax
{

// Stands in the wrapper's parameter list for the hosted parameter with the
// same index, so that framework code that reads parameter objects (above all
// the generic editor) sees and moves the synth's own parameters.
class ForwardingParameter final : public juce::AudioProcessorParameter
{
public:
    ForwardingParameter (WrapperProcessor& owner, int hostedIndex);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    Category getCategory() const override;
    juce::StringArray getAllValueStrings() const override;
    juce::String getCurrentValueAsText() const override;

    // Null when the hosted instance no longer has a parameter at this index.
    juce::AudioProcessorParameter* getHostedParameter() const;

private:
    WrapperProcessor& owner;
    const int hostedIndex;
};

} // namespace sorvenax
