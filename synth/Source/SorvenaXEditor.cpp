/*
 * Builds the plug-in window and keeps its program list in step with the processor. The constructor
 * creates a knob for each chosen global parameter and a panel for each layer, then sets the size,
 * which makes resized() lay them out. Choosing a program goes straight to the processor. A program
 * change reported by the processor comes back through audioProcessorChanged(), is deferred to the
 * message thread and ends in refreshProgramBox().
 */
#include "SorvenaXEditor.h"

#include "SorvenaXProcessor.h"

namespace sorvenax
{
namespace
{
constexpr int headerHeight = 56;
constexpr int globalStripHeight = 112;
constexpr int margin = 12;
} // namespace

SorvenaXEditor::SorvenaXEditor (SorvenaXProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit), synth (processorToEdit)
{
    setLookAndFeel (&lookAndFeel);

    // Item IDs start at 1 because a ComboBox reserves 0 for "nothing selected".
    for (int i = 0; i < synth.getNumPrograms(); ++i)
        programBox.addItem (synth.getProgramName (i), i + 1);

    programBox.setComponentID ("programBox");
    programBox.onChange = [this]
    {
        // The index is -1 when nothing is selected. Picking the program that is already current is
        // ignored, so it is not applied a second time.
        const auto index = programBox.getSelectedItemIndex();
        if (index >= 0 && index != synth.getCurrentProgram())
            synth.setCurrentProgram (index);
    };
    addAndMakeVisible (programBox);

    resizeButton.setComponentID ("resizeButton");
    resizeButton.setName ("resizeButton");
    resizeButton.onClick = [this] { toggleSize(); };
    addAndMakeVisible (resizeButton);

    const auto& global = synth.getSynthParameters().global();
    const std::pair<juce::RangedAudioParameter*, const char*> globalControls[] = {
        { global.masterVolume, "Volume" }, { global.masterTune, "Tune" }, { global.glideTime, "Glide" },
        { global.delayMix, "Delay" }, { global.reverbMix, "Reverb" }, { global.stereoWidth, "Width" },
        { global.macros[0], "Macro 1" }, { global.macros[1], "Macro 2" }
    };

    // The vectors own the components; addAndMakeVisible() only stores a pointer to them.
    for (const auto& [parameter, caption] : globalControls)
        addAndMakeVisible (*globalKnobs.emplace_back (std::make_unique<LabelledKnob> (*parameter, caption)));

    for (int i = 0; i < numLayers; ++i)
        addAndMakeVisible (*layerPanels.emplace_back (std::make_unique<LayerPanel> (i + 1, synth.getSynthParameters().layer (i))));

    refreshProgramBox();
    // setSize() calls resized() at once, and that divides by the number of global knobs, so the
    // knobs must exist by now.
    setSize (normalWidth, normalHeight);
    synth.addListener (this);
}

SorvenaXEditor::~SorvenaXEditor()
{
    // Leaving the listener list first means no new update can be triggered after the pending one
    // is cancelled.
    synth.removeListener (this);
    cancelPendingUpdate();
    // The lookAndFeel member is destroyed before the Component base class, which must not keep
    // pointing at it.
    setLookAndFeel (nullptr);
}

void SorvenaXEditor::toggleSize()
{
    large = ! large;
    resizeButton.setButtonText (large ? "Smaller" : "Bigger");

    if (large)
        setSize (largeWidth, largeHeight);
    else
        setSize (normalWidth, normalHeight);
}

void SorvenaXEditor::refreshProgramBox()
{
    // Without dontSendNotification this would run onChange for a change that came from the
    // processor.
    programBox.setSelectedItemIndex (synth.getCurrentProgram(), juce::dontSendNotification);
}

void SorvenaXEditor::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.programChanged)
        triggerAsyncUpdate();
}

void SorvenaXEditor::handleAsyncUpdate()
{
    refreshProgramBox();
}

void SorvenaXEditor::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (SorvenaXLookAndFeel::background.brighter (0.08f), 0.0f, 0.0f,
                                             SorvenaXLookAndFeel::background, 0.0f, (float) getHeight(), false));
    g.fillAll();

    auto header = getLocalBounds().removeFromTop (headerHeight).reduced (margin, 0);
    g.setColour (SorvenaXLookAndFeel::text);
    g.setFont (juce::Font (30.0f, juce::Font::bold));
    g.drawText ("SorvenaX", header, juce::Justification::centredLeft);

    g.setColour (SorvenaXLookAndFeel::accent);
    g.fillRect (margin, headerHeight - 3, getWidth() - 2 * margin, 2);

    // Must match the strip cut out in resized(): it starts 6 pixels below the header.
    auto strip = getLocalBounds().withTrimmedTop (headerHeight + 6).removeFromTop (globalStripHeight).reduced (margin, 0);
    g.setColour (SorvenaXLookAndFeel::panel.withAlpha (0.6f));
    g.fillRoundedRectangle (strip.toFloat(), 8.0f);
}

void SorvenaXEditor::resized()
{
    auto area = getLocalBounds();

    auto header = area.removeFromTop (headerHeight).reduced (margin, 12);
    resizeButton.setBounds (header.removeFromRight (90));
    header.removeFromRight (10);
    programBox.setBounds (header.removeFromRight (200));

    area.removeFromTop (6);
    auto strip = area.removeFromTop (globalStripHeight).reduced (margin + 4, 6);
    // Integer division: at a width of 700 the strip is 668 wide, so eight knobs get 83 pixels each
    // and 4 stay unused.
    const auto knobWidth = strip.getWidth() / (int) globalKnobs.size();

    for (auto& knob : globalKnobs)
        knob->setBounds (strip.removeFromLeft (knobWidth));

    auto layersArea = area.reduced (margin);
    const auto gap = 8;
    // At a width of 700 the area is 676 wide; less three gaps of 8 that leaves 652, or 163 per
    // panel.
    const auto panelWidth = (layersArea.getWidth() - gap * (numLayers - 1)) / numLayers;

    for (auto& panel : layerPanels)
    {
        panel->setBounds (layersArea.removeFromLeft (panelWidth));
        layersArea.removeFromLeft (gap);
    }
}

} // namespace sorvenax
