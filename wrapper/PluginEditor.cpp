#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "VSTSizeRequest.h"

namespace
{
    constexpr int sizeRequestPollMs = 1000;

    // When the synth says it has an editor but gives none: room for the
    // window's title-bar buttons, and never a zero-sized content.
    constexpr int emptyEditorWidth = 400, emptyEditorHeight = 300;
    const juce::Colour titleTextColour { 0xff808080 };

    // A size larger than every display is one no window can show: refused,
    // as a size of 0 is. (The window also keeps within the screen it is on.)
    bool someDisplayCanShow (juce::int64 width, juce::int64 height)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

        if (displays.isEmpty())
            return true;

        for (const auto& display : displays)
            if (width <= display.totalArea.getWidth() && height <= display.totalArea.getHeight())
                return true;

        return false;
    }

    bool runsAsVstClient()
    {
        return juce::PluginHostType::jucePlugInClientCurrentWrapperType == juce::AudioProcessor::wrapperType_VST;
    }
}

MyPluginAudioProcessorEditor::MyPluginAudioProcessorEditor (WrapperProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      wrapperProcessor (processorToEdit)
{
    startTimer (sizeRequestPollMs);

    // Only the main window is restyled; with anything else open we cannot
    // tell which window that is.
    if (runsAsVstClient() && juce::TopLevelWindow::getNumTopLevelWindows() == 1)
    {
        if (auto* mainWindow = juce::TopLevelWindow::getTopLevelWindow (0))
        {
            mainWindow->setDropShadowEnabled (true);
            mainWindow->setColour (juce::DocumentWindow::textColourId, titleTextColour);
            mainWindow->setName ({});
            mainWindow->setLookAndFeel (&otherLookAndFeel);
        }
    }

    // The hosted instance's own createEditor, so that it never has an active
    // editor: its size requests reach us through the timer instead.
    if (auto* hosted = wrapperProcessor.getHostedInstance())
        hostedEditor.reset (hosted->createEditor());

    // The synth's editor is our child: its enter and exit reach us too.
    addMouseListener (this, true);

    if (hostedEditor != nullptr)
    {
        pressWatch = std::make_unique<sorvenax::RawPressWatch> ([this] (auto press) { notePress (press); });

        setSize (hostedEditor->getWidth(), hostedEditor->getHeight());
        hostedEditor->setVisible (true);
        addAndMakeVisible (hostedEditor.get());
    }
    else
    {
        setSize (emptyEditorWidth, emptyEditorHeight);
    }
}

MyPluginAudioProcessorEditor::~MyPluginAudioProcessorEditor()
{
    if (runsAsVstClient())
    {
        auto* mainWindow = juce::TopLevelWindow::getTopLevelWindow (0);

        // Resetting the default tells every window its look changed, so the
        // title-bar buttons are rebuilt without ours.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        if (mainWindow != nullptr)
            mainWindow->setLookAndFeel (nullptr);
    }

    removeMouseListener (this);
    hostedEditor.reset();
}

void MyPluginAudioProcessorEditor::paint (juce::Graphics&) {}

void MyPluginAudioProcessorEditor::resized() {}

// Some synths report a placeholder editor size until their editor is really
// open, then give it its real size: take that size, or the window would keep
// showing the placeholder.
void MyPluginAudioProcessorEditor::childBoundsChanged (juce::Component* child)
{
    if (child == nullptr || child != hostedEditor.get() || child->getBounds().isEmpty())
        return;

    if (child->getWidth() != getWidth() || child->getHeight() != getHeight())
        setSize (child->getWidth(), child->getHeight());
}

void MyPluginAudioProcessorEditor::timerCallback()
{
    applySizeRequest();
    updateAttention();
}

// The pointer over the synth's own window gives us the enter (X tells the
// windows it is inside of) and nothing more until it leaves ours.
void MyPluginAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    pointerOver = true;
    updateAttention();
}

void MyPluginAudioProcessorEditor::mouseExit (const juce::MouseEvent& event)
{
    // Leaving a child for another part of us is an exit too.
    pointerOver = getLocalBounds().contains (event.getEventRelativeTo (this).getPosition());
}

bool MyPluginAudioProcessorEditor::isWindowActive() const
{
    // The framework can go on believing its window active after the focus
    // went elsewhere (a focus grab the X server ignored, for one): the server
    // is asked too, which costs a round trip only while the window seems active.
    auto* window = dynamic_cast<juce::TopLevelWindow*> (getTopLevelComponent());
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return window != nullptr && window->isActiveWindow() && peer != nullptr && peer->isFocused();
}

// A press anywhere on the display: it may have reached the synth's editor if
// it is a key while our window has the focus, or a button (or a touch) with
// the pointer over the editor.
void MyPluginAudioProcessorEditor::notePress (sorvenax::RawPressWatch::Press press)
{
    const bool mayHaveReachedTheSynth = press == sorvenax::RawPressWatch::Press::key ? isWindowActive() : pointerOver;

    if (mayHaveReachedTheSynth)
        wrapperProcessor.getActivity().noteEditorInput();
}

void MyPluginAudioProcessorEditor::updateAttention()
{
    const bool windowActive = isWindowActive();

    // Without the presses to go by, any time the window was the active one
    // could have changed the synth: it counts as input, once more after.
    if ((windowActive || wasWindowActive) && hostedEditor != nullptr && (pressWatch == nullptr || ! pressWatch->isWatching()))
        wrapperProcessor.getActivity().noteEditorInput();

    wasWindowActive = windowActive;

    const bool nowAttended = attention.update (windowActive, pointerOver, wrapperProcessor.getActivity().getCount(),
                                               juce::Time::getMillisecondCounter());

    if (nowAttended == attended)
        return;

    attended = nowAttended;

   #if JUCE_LINUX || JUCE_BSD
    if (hostedEditor != nullptr)
        juce::VSTPluginFormat::setEditorAttended (*hostedEditor, attended);
   #endif
}

void MyPluginAudioProcessorEditor::applySizeRequest()
{
    auto* hosted = wrapperProcessor.getHostedInstance();

    if (hosted == nullptr)
        return;

    juce::int64 width = 0, height = 0;

    if (! sorvenax::getRequestedVSTEditorSize (*hosted, width, height))
        return;

    if (width <= 0 || height <= 0)
        return;

    if (width == lastAppliedWidth && height == lastAppliedHeight)
        return;

    if (! someDisplayCanShow (width, height))
        return;

    lastAppliedWidth = width;
    lastAppliedHeight = height;

    // Recorded from 32-bit values, so they fit.
    const auto w = (int) width;
    const auto h = (int) height;

    // The first call's notifications may move us (the content puts us below
    // its notification bar); the second keeps that position.
    setBounds (0, 0, w, h);
    setBounds (getX(), getY(), w, h);

    // The processor's active editor is us; asking it afresh at every step
    // keeps this safe when a child's reaction changes the editor's children.
    auto childOfActiveEditor = [this] (int index) -> juce::Component*
    {
        auto* active = wrapperProcessor.getActiveEditor();
        return active != nullptr ? active->getChildComponent (index) : nullptr;
    };

    for (int i = 0; auto* child = childOfActiveEditor (i); ++i)
    {
        child->setBounds (child->getX(), child->getY(), w, h);

        if ((child = childOfActiveEditor (i)) == nullptr)
            break;

        child->setBounds (0, 0, w, h);

        if ((child = childOfActiveEditor (i)) == nullptr)
            break;

        child->parentSizeChanged();
    }

    repaint();
}
