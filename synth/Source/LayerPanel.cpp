/*
 * Binds one layer's main parameters to controls and places them. The constructor connects each
 * control to its parameter through an attachment, which then carries changes both ways. paint()
 * draws the title in the header that resized() leaves free beside the button.
 */
#include "LayerPanel.h"

#include "SorvenaXLookAndFeel.h"

namespace sorvenax
{
namespace
{
// The attachment works out the first selection from the number of items, so the box has to be full
// before it is built; returning the box allows that inside the initialiser list. IDs start at 1
// because ComboBox keeps 0 for no selection.
juce::ComboBox& withItems (juce::ComboBox& box, const juce::StringArray& items)
{
    box.addItemList (items, 1);
    return box;
}
} // namespace

LayerPanel::LayerPanel (int layerNumber, const LayerParameters& p)
    : title ("Layer " + juce::String (layerNumber)),
      enabledAttachment (*p.enabled, enabledButton),
      waveAttachment (*p.oscWave, withItems (waveBox, waveformNames())),
      cutoff (*p.cutoff, "Cutoff"),
      resonance (*p.resonance, "Resonance"),
      attack (*p.ampAttack, "Attack"),
      release (*p.ampRelease, "Release"),
      volume (*p.volume, "Volume"),
      pan (*p.pan, "Pan")
{
    setName (title);
    enabledButton.setComponentID ("layer" + juce::String (layerNumber) + "Enabled");

    for (auto* child : std::initializer_list<juce::Component*> { &enabledButton, &waveBox, &cutoff, &resonance,
                                                                 &attack, &release, &volume, &pan })
        addAndMakeVisible (child);
}

void LayerPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (SorvenaXLookAndFeel::panel);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (SorvenaXLookAndFeel::accent.withAlpha (0.6f));
    // Half a pixel in, so the one-pixel line is not cut at the edges.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f, 1.0f);

    g.setColour (SorvenaXLookAndFeel::text);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (title, getLocalBounds().reduced (10, 6).removeFromTop (24), juce::Justification::centredLeft);
}

void LayerPanel::resized()
{
    auto area = getLocalBounds().reduced (8);
    auto header = area.removeFromTop (26);
    enabledButton.setBounds (header.removeFromRight (56));

    area.removeFromTop (4);
    waveBox.setBounds (area.removeFromTop (24));
    area.removeFromTop (6);

    // Rounded down: a height of 200 gives rows of 66 and leaves 2 pixels at the bottom.
    const auto rowHeight = area.getHeight() / 3;
    LabelledKnob* knobs[] = { &cutoff, &resonance, &attack, &release, &volume, &pan };

    for (int row = 0; row < 3; ++row)
    {
        auto line = area.removeFromTop (rowHeight);
        const auto half = line.getWidth() / 2;
        knobs[row * 2]->setBounds (line.removeFromLeft (half));
        knobs[row * 2 + 1]->setBounds (line);
    }
}

} // namespace sorvenax
