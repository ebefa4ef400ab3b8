/*
 * Declares the shared palette and the look-and-feel that applies it; the colours are static, so
 * other drawing code can use them without an instance.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvenax
{

// Dark panels with a teal accent.
class SorvenaXLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    static const juce::Colour background, panel, accent, text;

    SorvenaXLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
};

} // namespace sorvenax
