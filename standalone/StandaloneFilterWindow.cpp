#include "StandaloneFilterWindow.h"

namespace juce
{

StandaloneFilterWindow::StandaloneFilterWindow (const String& title,
                                                Colour backgroundColour,
                                                PropertySet* settingsToUse,
                                                const Array<StandalonePluginHolder::PluginInOuts>& channelConfig)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton, true),
      optionsButton ("Options")
{
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);
    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<StandalonePluginHolder> (settingsToUse, channelConfig);

    if (pluginHolder->hasProcessor())
    {
        rebuildContent();
        centreWithSize (getWidth(), getHeight());
    }
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    pluginHolder->stopProcessing();
    clearContentComponent();
    pluginHolder.reset();
}

void StandaloneFilterWindow::rebuildContent()
{
    auto* processor = pluginHolder->processor.get();
    auto* editor = processor->hasEditor() ? processor->createEditorIfNeeded()
                                          : new GenericAudioProcessorEditor (*processor);
    setContentOwned (editor, true);
}

void StandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}

StandalonePluginHolder* StandaloneFilterWindow::getPluginHolder()   { return pluginHolder.get(); }

void StandaloneFilterWindow::buttonClicked (Button*) {}

} // namespace juce
