#include "MainContentComponent.h"

namespace juce
{

using NotificationArea = StandaloneFilterWindow::MainContentComponent::NotificationArea;

NotificationArea::NotificationArea (Button::Listener* settingsButtonListener)
    : notificationLabel ("notification", "Audio input is muted to avoid feedback loop"),
      settingsButton ("Settings...")
{
    setOpaque (true);
    notificationLabel.setColour (Label::textColourId, Colours::black);
    settingsButton.addListener (settingsButtonListener);

    addAndMakeVisible (notificationLabel);
    addAndMakeVisible (settingsButton);
}

NotificationArea::~NotificationArea() = default;

void NotificationArea::paint (Graphics& g)
{
    auto area = getLocalBounds();
    const auto line = area.removeFromBottom (jmin (1, area.getHeight()));

    g.setColour (Colours::darkgoldenrod);
    g.fillRect (line);

    g.setColour (Colours::lightgoldenrodyellow);
    g.fillRect (area);
}

void NotificationArea::resized()
{
    auto area = getLocalBounds().reduced (5);

    settingsButton.setBounds (area.removeFromRight (70));
    notificationLabel.setBounds (area);
}

} // namespace juce
