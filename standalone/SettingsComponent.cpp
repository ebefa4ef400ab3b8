/*
 * Sizes pass both ways between this component and its selector. resized gives the selector the
 * area below the mute row; when the selector changes its own height, childBoundsChanged calls
 * fitToSelector, which resizes this component around it. The inResize flag keeps the first path
 * from setting off the second.
 */
#include "SettingsComponent.h"

namespace juce
{

StandalonePluginHolder::SettingsComponent::SettingsComponent (StandalonePluginHolder& pluginHolder,
                                                              AudioDeviceManager& deviceManagerToUse,
                                                              int maxAudioInputChannels,
                                                              int maxAudioOutputChannels)
    : holder (pluginHolder),
      selector (deviceManagerToUse,
                0, maxAudioInputChannels,
                0, maxAudioOutputChannels,
                true,                                                                        // MIDI inputs
                pluginHolder.processor != nullptr && pluginHolder.processor->producesMidi(), // MIDI output
                true,                                                                        // stereo pairs
                false)                                                                       // advanced hidden
{
    setOpaque (true);

    muteToggle.setClickingTogglesState (true);
    // Both now share one value: a click changes the holder's setting, and a change made elsewhere
    // shows in the toggle.
    muteToggle.getToggleStateValue().referTo (holder.muteInputValue);

    addAndMakeVisible (selector);

    if (holder.feedbackLoopPossible)
    {
        addAndMakeVisible (muteToggle);
        addAndMakeVisible (feedbackLabel);
        // The attached label follows the toggle on its left, so resized places only the toggle and
        // leaves 35% of the width for the label.
        feedbackLabel.attachToComponent (&muteToggle, true);
    }
}

StandalonePluginHolder::SettingsComponent::~SettingsComponent() = default;

void StandalonePluginHolder::SettingsComponent::paint (Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (ResizableWindow::backgroundColourId));
}

void StandalonePluginHolder::SettingsComponent::resized()
{
    // Placing the selector makes it refit itself; that must not refit us.
    const ScopedValueSetter<bool> resizing (inResize, true);

    auto r = getLocalBounds();

    if (holder.feedbackLoopPossible)
    {
        const auto itemHeight = selector.getItemHeight();
        const auto separatorHeight = itemHeight >> 1;
        const auto w = (float) r.getWidth();

        // With an item height of 24 the toggle covers y 12 to 36, and the selector starts at 24 +
        // 12 = 36.
        r.removeFromTop (itemHeight);
        muteToggle.setBounds ((int) (w * 0.35f), separatorHeight, (int) (w * 0.60f), itemHeight);
        r.removeFromTop (separatorHeight);
    }

    selector.setBounds (r);
}

void StandalonePluginHolder::SettingsComponent::childBoundsChanged (Component* childComp)
{
    if (! inResize && childComp == &selector)
        fitToSelector();
}

// Must equal the height that resized takes off the top, or fitToSelector would give the selector a
// height other than its own.
int StandalonePluginHolder::SettingsComponent::getMuteRowHeight() const noexcept
{
    if (! holder.feedbackLoopPossible)
        return 0;

    const auto itemHeight = selector.getItemHeight();
    return itemHeight + (itemHeight >> 1);
}

void StandalonePluginHolder::SettingsComponent::fitToSelector()
{
    setSize (getWidth(), selector.getHeight() + getMuteRowHeight());
}

void StandalonePluginHolder::SettingsComponent::closeAllFor (StandalonePluginHolder& pluginHolder)
{
    auto& desktop = Desktop::getInstance();

    // Counts down because closing a dialog can take it off the desktop's list.
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (auto* dialog = dynamic_cast<DialogWindow*> (desktop.getComponent (i)))
        {
            if (auto* content = dynamic_cast<SettingsComponent*> (dialog->getContentComponent()))
            {
                if (&content->getHolder() == &pluginHolder)
                {
                    // Cleared before the modal state ends, since the dialog itself may go only
                    // later; content must not be used after this.
                    dialog->clearContentComponent();
                    dialog->exitModalState (0);
                }
            }
        }
    }
}

} // namespace juce
