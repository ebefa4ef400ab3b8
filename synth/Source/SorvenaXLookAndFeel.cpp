/*
 * Defines the synth's palette and draws its rotary knobs. The constructor lays the palette over
 * JUCE's dark scheme by colour ID, so standard widgets pick it up through findColour().
 * drawRotarySlider() looks up its two arc colours in the same way, but takes the knob body and
 * pointer straight from the palette.
 */
#include "SorvenaXLookAndFeel.h"

namespace sorvenax
{

// Colours are written as 0xAARRGGBB; the leading ff makes each of them opaque.
const juce::Colour SorvenaXLookAndFeel::background { 0xff15171c };
const juce::Colour SorvenaXLookAndFeel::panel      { 0xff22262e };
const juce::Colour SorvenaXLookAndFeel::accent     { 0xff2ec4b6 };
const juce::Colour SorvenaXLookAndFeel::text       { 0xffe6e8eb };

SorvenaXLookAndFeel::SorvenaXLookAndFeel()
    : LookAndFeel_V4 (getDarkColourScheme())
{
    setColour (juce::ResizableWindow::backgroundColourId, background);
    setColour (juce::Slider::rotarySliderFillColourId, accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, panel.brighter (0.25f));
    setColour (juce::Slider::thumbColourId, text);
    setColour (juce::Slider::textBoxTextColourId, text);
    // A transparent outline hides the frame around a slider's value box.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, text);
    setColour (juce::TextButton::buttonColourId, panel.brighter (0.1f));
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::ToggleButton::tickColourId, accent);
    setColour (juce::ToggleButton::textColourId, text);
    setColour (juce::ComboBox::backgroundColourId, panel.brighter (0.1f));
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::outlineColourId, panel.brighter (0.3f));
    setColour (juce::PopupMenu::backgroundColourId, panel);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.darker (0.4f));
}

void SorvenaXLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float startAngle, float endAngle, juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto centre = bounds.getCentre();
    // Angles run clockwise from twelve o'clock. With a start of 1.2 pi and an end of 2.8 pi, a
    // position of 0.5 gives 2 pi, which points straight up.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    // A 68 by 68 area leaves 60 by 60 after the inset: radius 30, line width 5.4, arc radius 27.3
    // and knob radius 21.9. The minimum of 2 keeps the arc visible on small knobs.
    const auto lineWidth = juce::jmax (2.0f, radius * 0.18f);
    // A stroke extends half its width to either side of its path, so the path moves inwards to
    // keep the outer edge within the radius.
    const auto arcRadius = radius - lineWidth / 2.0f;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (track, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Drawn after the track with the same radius and width, so it covers the part of the track up
    // to the current position.
    juce::Path value;
    value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.strokePath (value, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto knobRadius = arcRadius - lineWidth;
    g.setColour (panel.brighter (0.15f));
    g.fillEllipse (juce::Rectangle<float> (knobRadius * 2.0f, knobRadius * 2.0f).withCentre (centre));

    // The pointer runs from 30 % to 85 % of the knob radius and so stays inside the disc.
    const auto tip = centre.getPointOnCircumference (knobRadius * 0.85f, angle);
    g.setColour (text);
    g.drawLine ({ centre.getPointOnCircumference (knobRadius * 0.3f, angle), tip }, 2.0f);
}

} // namespace sorvenax
