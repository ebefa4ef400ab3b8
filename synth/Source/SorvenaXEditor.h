#pragma once

#include "LabelledKnob.h"
#include "LayerPanel.h"
#include "SorvenaXLookAndFeel.h"

namespace sorvenax
{

class SorvenaXProcessor;

// The synth's own editor. Its "Bigger"/"Smaller" button changes the editor's
// size, which a VST 2 host hears about as a size-window request.
class SorvenaXEditor final : public juce::AudioProcessorEditor,
                             private juce::AudioProcessorListener,
                             private juce::AsyncUpdater
{
public:
    static constexpr int normalWidth = 700, normalHeight = 500;
    static constexpr int largeWidth = 800, largeHeight = 600;

    explicit SorvenaXEditor (SorvenaXProcessor&);
    ~SorvenaXEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Programs also change from the host or from a restored state: the
    // processor says so, on whichever thread that happened.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void handleAsyncUpdate() override;
    void toggleSize();
    void refreshProgramBox();

    SorvenaXProcessor& synth;
    SorvenaXLookAndFeel lookAndFeel;

    juce::ComboBox programBox;
    juce::TextButton resizeButton { "Bigger" };
    std::vector<std::unique_ptr<LabelledKnob>> globalKnobs;
    std::vector<std::unique_ptr<LayerPanel>> layerPanels;
    bool large = false;
};

} // namespace sorvenax
