#pragma once

#include "StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

// The application's main window: an "Options" button on the title bar, the
// processor's editor as content, and the plug-in holder it owns.
class StandaloneFilterWindow : public DocumentWindow,
                               public Button::Listener
{
public:
    StandaloneFilterWindow (const String& title,
                            Colour backgroundColour,
                            PropertySet* settingsToUse,
                            const Array<StandalonePluginHolder::PluginInOuts>& channelConfig);
    ~StandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;
    virtual StandalonePluginHolder* getPluginHolder();
    void buttonClicked (Button*) override;

private:
    void rebuildContent();

    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    TextButton optionsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

} // namespace juce
