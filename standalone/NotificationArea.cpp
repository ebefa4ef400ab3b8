/*
 * Stacks the mute warning, the save problem and the device problem as up to three lines, with no
 * state beyond the texts and visibility of the child components. setLines switches the lines,
 * getNumLines counts the visible ones, and resized hands out strips from the top, so a hidden line
 * leaves no gap.
 */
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
    saveProblemLabel.setColour (Label::textColourId, Colours::black);
    deviceProblemLabel.setColour (Label::textColourId, Colours::black);

    addAndMakeVisible (notificationLabel);
    addAndMakeVisible (settingsButton);
    // Hidden until setLines gets a text for them; the mute line starts visible, so getNumLines
    // returns 1 before the first call.
    addChildComponent (saveProblemLabel);
    addChildComponent (deviceProblemLabel);
}

void NotificationArea::setLines (bool showMuteWarning, const String& saveProblem, const String& deviceProblem)
{
    notificationLabel.setVisible (showMuteWarning);
    settingsButton.setVisible (showMuteWarning);
    saveProblemLabel.setText (saveProblem.isEmpty() ? String() : "Settings cannot be saved: " + saveProblem, dontSendNotification);
    saveProblemLabel.setVisible (saveProblem.isNotEmpty());
    deviceProblemLabel.setText (deviceProblem, dontSendNotification);
    deviceProblemLabel.setVisible (deviceProblem.isNotEmpty());
    // Changing visibility lays nothing out, and swapping one problem for the other can leave the
    // height as it was, so the strips are handed out again here.
    resized();
}

int NotificationArea::getNumLines() const noexcept
{
    return (notificationLabel.isVisible() ? 1 : 0) + (saveProblemLabel.isVisible() ? 1 : 0)
             + (deviceProblemLabel.isVisible() ? 1 : 0);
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
    auto area = getLocalBounds();

    if (notificationLabel.isVisible())
    {
        // A bar 400 wide gives a line of 390 by 20: 70 for the button, 320 for the label.
        auto line = area.removeFromTop (notificationBarHeight).reduced (5);
        settingsButton.setBounds (line.removeFromRight (70));
        notificationLabel.setBounds (line);
    }

    if (saveProblemLabel.isVisible())
        saveProblemLabel.setBounds (area.removeFromTop (notificationBarHeight).reduced (5));

    // Needs no visibility test, as no line is placed after it.
    deviceProblemLabel.setBounds (area.removeFromTop (notificationBarHeight).reduced (5));
}

} // namespace juce
