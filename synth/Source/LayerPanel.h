#pragma once

#include "LabelledKnob.h"
#include "LayerParameters.h"

namespace sorvenax
{

// The editor's section for one layer: on/off, waveform and the main knobs.
class LayerPanel final : public juce::Component
{
public:
    LayerPanel (int layerNumber, const LayerParameters& parameters);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String title;
    juce::ToggleButton enabledButton { "On" };
    juce::ComboBox waveBox;
    juce::ButtonParameterAttachment enabledAttachment;
    juce::ComboBoxParameterAttachment waveAttachment;
    LabelledKnob cutoff, resonance, attack, release, volume, pan;
};

} // namespace sorvenax
