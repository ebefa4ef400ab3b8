/*
 * Hosts the plugin editor below a stack of notification lines and keeps the two sizes in step in
 * both directions. When the editor changes size, sizeToEditor() fits this component around it;
 * when this component is resized from outside, resized() offers the editor the remaining area. The
 * editorDrivenResize flag tells the two cases apart. The mute state and the two problem texts are
 * Values shared with the plugin holder, so changes made elsewhere arrive in valueChanged() and
 * rebuild the lines.
 */
#include "MainContentComponent.h"

namespace juce
{

using MainContentComponent = StandaloneFilterWindow::MainContentComponent;

static std::unique_ptr<AudioProcessorEditor> createEditorFor (AudioProcessor& processor)
{
    // The processor may hand back an editor that is already open; either way the returned pointer
    // owns it.
    if (processor.hasEditor())
        return std::unique_ptr<AudioProcessorEditor> (processor.createEditorIfNeeded());

    return std::make_unique<GenericAudioProcessorEditor> (processor);
}

MainContentComponent::MainContentComponent (StandaloneFilterWindow& filterWindow)
    : owner (filterWindow),
      notificationArea (this)
{
    auto* holder = owner.getPluginHolder();

    if (auto* processor = holder->processor.get())
        editor = createEditorFor (*processor);

    sharedMuteValue.referTo (holder->muteInputValue);

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // A size the editor took in its constructor came before the listener was attached, so it
        // has to be picked up by hand.
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addChildComponent (notificationArea);

    // Without a possible feedback loop the mute value is not listened to, so changes to it bring
    // up no line.
    if (holder->feedbackLoopPossible)
    {
        sharedMuteValue.addListener (this);
        notificationShown = (bool) sharedMuteValue.getValue();
    }

    saveProblemValue.referTo (holder->settingsSaveProblem);
    saveProblemValue.addListener (this);
    deviceProblemValue.referTo (holder->getAudioDeviceProblem());
    deviceProblemValue.addListener (this);

    applyNotificationState (notificationShown);
}

MainContentComponent::~MainContentComponent()
{
    if (editor != nullptr)
    {
        // Detached first so that tearing down the editor cannot call back into this component. The
        // processor must then drop its pointer to the editor before the editor is deleted.
        editor->removeComponentListener (this);

        if (auto* processor = owner.getPluginHolder()->processor.get())
            processor->editorBeingDeleted (editor.get());

        editor.reset();
    }
}

//==============================================================================
void MainContentComponent::sizeToEditor()
{
    if (editor == nullptr)
        return;

    // In this component's coordinates, so that a transform on the editor counts.
    const auto editorArea = getLocalArea (editor.get(), editor->getLocalBounds());

    // An editor larger than the screen is clipped, never shrunk: the window
    // stays within the screen with its title bar, and no drawing buffer is
    // made for an area no screen shows.
    const auto largest = owner.getLargestContentSize();
    const ScopedValueSetter<bool> followingEditor (editorDrivenResize, true);

    // With an 800 x 600 editor, two lines of, say, 30 pixels and a largest size of 1000 x 640, the
    // height wanted is 660 and the result is 800 x 640. setSize() calls resized() at once if the
    // size changes, while the flag is still set.
    setSize (jmin (editorArea.getWidth(), largest.x),
             jmin (editorArea.getHeight() + notificationArea.getNumLines() * NotificationArea::notificationBarHeight, largest.y));
}

void MainContentComponent::applyNotificationState (bool shouldShowNotification)
{
    notificationShown = shouldShowNotification;
    showNotificationLines();
}

void MainContentComponent::showNotificationLines()
{
    // The lines must be set before sizeToEditor(), which reads their number for the height.
    notificationArea.setLines (notificationShown, saveProblemValue.toString(), deviceProblemValue.toString());
    notificationArea.setVisible (notificationArea.getNumLines() > 0);
    sizeToEditor();

    // A line that comes or goes in a window held at its largest size.
    notificationArea.setBounds (getLocalBounds().removeFromTop (notificationArea.getNumLines() * NotificationArea::notificationBarHeight));
}

void MainContentComponent::valueChanged (Value& value)
{
    // Listeners are handed a copy of the Value, so the source is compared, not the address.
    if (value.refersToSameSourceAs (saveProblemValue) || value.refersToSameSourceAs (deviceProblemValue))
        showNotificationLines();
    else
        applyNotificationState ((bool) value.getValue());
}

void MainContentComponent::buttonClicked (Button*)
{
    owner.getPluginHolder()->showAudioSettingsDialog();
}

void MainContentComponent::componentMovedOrResized (Component&, bool, bool)
{
    sizeToEditor();
}

void MainContentComponent::resized()
{
    auto area = getLocalBounds();

    if (notificationArea.getNumLines() > 0)
        notificationArea.setBounds (area.removeFromTop (notificationArea.getNumLines() * NotificationArea::notificationBarHeight));

    if (editor == nullptr)
        return;

    // The editor's position is set in coordinates before its transform: at a scale of 2, an area
    // starting at y = 60 needs y = 30.
    const auto topLeft = area.getTopLeft().toFloat()
                             .transformedBy (editor->getTransform().inverted());

    if (editorDrivenResize)
    {
        // The editor chose its own size: follow it, never fight it.
        editor->setTopLeftPosition (topLeft.roundToInt());
        return;
    }

    const auto areaInEditor = editor->getLocalArea (this, area.toFloat());

    // The editor's constrainer may settle on another size than offered. That change comes back
    // through componentMovedOrResized(), and this component then takes the size the editor
    // accepted.
    editor->setBoundsConstrained ({ roundToInt (topLeft.x), roundToInt (topLeft.y),
                                    roundToInt (areaInEditor.getWidth()), roundToInt (areaInEditor.getHeight()) });
}

} // namespace juce
