#include "SettingsComponent.h"

namespace juce
{

void StandalonePluginHolder::showAudioSettingsDialog()
{
    int maxNumInputs = 0, maxNumOutputs = 0;

    if (! preferredChannelConfigs.isEmpty())
    {
        const auto& config = preferredChannelConfigs.getReference (0);
        maxNumInputs  = jmax (0, (int) config.inputChannels);
        maxNumOutputs = jmax (0, (int) config.outputChannels);
    }

    // The processor's own main buses, where it has them, know better.
    if (processor != nullptr)
    {
        if (auto* bus = processor->getBus (true, 0))
            maxNumInputs = jmax (0, bus->getDefaultLayout().size());

        if (auto* bus = processor->getBus (false, 0))
            maxNumOutputs = jmax (0, bus->getDefaultLayout().size());
    }

    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, maxNumInputs, maxNumOutputs);
    content->setSize (500, 550);
    content->fitToSelector();
    Component::SafePointer<SettingsComponent> settingsComponent (content.get());

    DialogWindow::LaunchOptions options;
    options.dialogTitle = translate ("Audio/MIDI Settings");
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (ResizableWindow::backgroundColourId);
    options.content.setOwned (content.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    options.launchAsync();

    // The dialog wraps the content in its own title bar and frame first and
    // only then switches to the native title bar, which leaves the content
    // stretched by the frame it no longer has. Give it back its own size; the
    // dialog follows.
    if (settingsComponent != nullptr)
    {
        settingsComponent->setSize (500, settingsComponent->getHeight());
        settingsComponent->fitToSelector();
    }
}

} // namespace juce
