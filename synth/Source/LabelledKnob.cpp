/*
 * Sets up a caption and a slider and lays them out; the attachment keeps slider and parameter in
 * step.
 */
#include "LabelledKnob.h"

namespace sorvenax
{

LabelledKnob::LabelledKnob (juce::RangedAudioParameter& parameter, const juce::String& caption)
    : attachment (parameter, slider)
{
    setName (caption);
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (12.0f));
    // The same caption appears in several layer panels, so screen readers get the parameter's own
    // name.
    slider.setTitle (parameter.getName (64));
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 16);
    addAndMakeVisible (label);
    addAndMakeVisible (slider);
}

void LabelledKnob::resized()
{
    auto area = getLocalBounds();
    label.setBounds (area.removeFromTop (16));
    slider.setBounds (area);
}

} // namespace sorvenax
