#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// A rotary knob with its caption above and value below, bound to one parameter.
class LabelledKnob final : public juce::Component
{
public:
    LabelledKnob (juce::RangedAudioParameter& parameter, const juce::String& caption);

    void resized() override;

private:
    juce::Label label;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow };
    juce::SliderParameterAttachment attachment;
};

} // namespace sorvenax
