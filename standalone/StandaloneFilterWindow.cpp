#include "StandaloneFilterWindow.h"
#include "MainContentComponent.h"
#include "linux/ApplicationIcon.h"
#include "settings/SettingsFileSaver.h"
#include "settings/SettingsKeys.h"

#include <limits>

namespace juce
{

// Stored, or defaulted, when no position is known.
static constexpr int noStoredPosition = -100;

static constexpr int windowTitleBarButtons = DocumentWindow::minimiseButton | DocumentWindow::closeButton;

//==============================================================================
StandaloneFilterWindow::StandaloneFilterWindow (const String& title,
                                                Colour backgroundColour,
                                                PropertySet* settingsToUse,
                                                const Array<StandalonePluginHolder::PluginInOuts>& channelConfig)
    : StandaloneFilterWindow (title, backgroundColour, settingsToUse, channelConfig,
                              [] (PropertySet* settings, const Array<StandalonePluginHolder::PluginInOuts>& channels)
                              {
                                  return std::make_unique<StandalonePluginHolder> (settings, channels);
                              })
{
}

StandaloneFilterWindow::StandaloneFilterWindow (const String& title,
                                                Colour backgroundColour,
                                                PropertySet* settingsToUse,
                                                const Array<StandalonePluginHolder::PluginInOuts>& channelConfig,
                                                const HolderFactory& makeHolder)
    : DocumentWindow (title, backgroundColour, windowTitleBarButtons, true),
      optionsButton ("Options"),
      nativeName (title)
{
    showNativeNameAndIcon();
    setConstrainer (&decoratorConstrainer);

    // Right-hand end on every platform (the document window puts them left on macOS).
    setTitleBarButtonsRequired (windowTitleBarButtons, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = makeHolder (settingsToUse, channelConfig);

    // Without a synth there is nothing to show; the application ends and the
    // stored position must survive.
    if (pluginHolder == nullptr || ! pluginHolder->hasProcessor())
        return;

    rebuildContent();
    placeWindow();

    // The editor actually shown decides: it is the processor's active editor,
    // or the generic editor when the synth has none of its own.
    AudioProcessorEditor* editor = pluginHolder->processor->getActiveEditor();

    if (editor == nullptr && decoratorConstrainer.contentComponent != nullptr)
        editor = decoratorConstrainer.contentComponent->getEditor();

    if (editor != nullptr)
        setResizable (editor->isResizable(), false);
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    const bool movedSinceStored = moveEndTimer.isTimerRunning();
    moveEndTimer.stopTimer();

    if (pluginHolder != nullptr)
    {
        storePosition (movedSinceStored);
        pluginHolder->stopProcessing();
    }

    clearContent();
    pluginHolder.reset();
}

//==============================================================================
void StandaloneFilterWindow::rebuildContent()
{
    auto content = std::make_unique<MainContentComponent> (*this);
    decoratorConstrainer.contentComponent = content.get();
    setContentOwned (content.release(), true);
}

void StandaloneFilterWindow::clearContent()
{
    decoratorConstrainer.contentComponent = nullptr;
    clearContentComponent();
}

void StandaloneFilterWindow::resetToDefaults()
{
    pluginHolder->stopProcessing();
    clearContent();
    pluginHolder->deletePlugin();

    if (pluginHolder->settings != nullptr)
        pluginHolder->settings->removeValue (sorvenax::SettingsKeys::filterState);

    pluginHolder->createPlugin();

    // The user has been told why; there is nothing left to play, so end
    // (as a failure, for a launcher or script) rather than showing an empty window.
    if (! pluginHolder->hasProcessor())
    {
        // Asked from a fresh turn of the event loop: straight after the alert's
        // modal loop, the outer dispatch would sleep past a quit until some
        // other event arrived.
        Timer::callAfterDelay (100, []
        {
            if (auto* app = JUCEApplicationBase::getInstance())
                app->setApplicationReturnValue (1);

            JUCEApplicationBase::quit();
        });
        return;
    }

    rebuildContent();
    pluginHolder->startProcessing();
}

//==============================================================================
std::optional<Point<int>> StandaloneFilterWindow::getStoredPosition() const
{
    auto* settings = pluginHolder->settings;

    if (settings == nullptr)
        return std::nullopt;

    const auto x = settings->getIntValue (sorvenax::SettingsKeys::windowX, noStoredPosition);
    const auto y = settings->getIntValue (sorvenax::SettingsKeys::windowY, noStoredPosition);

    if (x == noStoredPosition || y == noStoredPosition)
        return std::nullopt;

    return Point<int> { x, y };
}

Rectangle<int> StandaloneFilterWindow::chooseInitialBounds (int width, int height,
                                                            std::optional<Point<int>> storedTopLeft,
                                                            const Displays& displays)
{
    if (storedTopLeft.has_value())
    {
        // A damaged file can hold any integer; no display lies a million
        // pixels out, and the display arithmetic must not overflow.
        constexpr int farthestPosition = 1 << 20;
        const Rectangle<int> stored { jlimit (-farthestPosition, farthestPosition, storedTopLeft->x),
                                      jlimit (-farthestPosition, farthestPosition, storedTopLeft->y),
                                      width, height };

        if (auto* display = displays.getDisplayForRect (stored))
        {
            const auto user = display->userArea;
            const auto x = jlimit (user.getX(), jmax (user.getX(), user.getRight() - width), stored.getX());
            const auto y = jlimit (user.getY(), jmax (user.getY(), user.getBottom() - height), stored.getY());
            return { x, y, width, height };
        }

        return stored;
    }

    if (auto* mainDisplay = displays.getPrimaryDisplay())
    {
        const auto user = mainDisplay->userArea;
        return { user.getX() + user.getWidth() / 2 - width / 2,
                 user.getY() + user.getHeight() / 2 - height / 2,
                 width, height };
    }

    return { width, height };
}

void StandaloneFilterWindow::placeWindow()
{
    const auto bounds = chooseInitialBounds (getWidth(), getHeight(), getStoredPosition(),
                                             Desktop::getInstance().getDisplays());

    decoratorConstrainer.setBoundsForComponent (this, bounds, false, false, false, false);
    hasBeenPlaced = true;
}

void StandaloneFilterWindow::storePosition (bool movedSinceStored)
{
    if (hasBeenPlaced && pluginHolder != nullptr && pluginHolder->settings != nullptr)
    {
        auto& settings = *pluginHolder->settings;

        // Left where it was placed: another copy's user may have put theirs since.
        if (! movedSinceStored)
        {
            sorvenax::SettingsFileSaver::storeUntouched (settings, sorvenax::SettingsKeys::windowX, getX());
            sorvenax::SettingsFileSaver::storeUntouched (settings, sorvenax::SettingsKeys::windowY, getY());
            return;
        }

        settings.setValue (sorvenax::SettingsKeys::windowX, getX());
        settings.setValue (sorvenax::SettingsKeys::windowY, getY());
    }
}

void StandaloneFilterWindow::storeSettingsBeforeEnding()
{
    const bool movedSinceStored = moveEndTimer.isTimerRunning();
    moveEndTimer.stopTimer();
    storePosition (movedSinceStored);

    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();
}

Point<int> StandaloneFilterWindow::getLargestContentSize()
{
    const auto* display = Desktop::getInstance().getDisplays().getDisplayForRect (getBounds());

    if (display == nullptr)
        return { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };

    const auto border = getContentComponentBorder();
    return { jmax (1, display->userArea.getWidth() - border.getLeftAndRight()),
             jmax (1, display->userArea.getHeight() - border.getTopAndBottom()) };
}

// Content that grew, with the window's top-left corner kept, may have pushed
// the title bar's buttons past the screen's edge: pull the window back.
void StandaloneFilterWindow::childBoundsChanged (Component* child)
{
    DocumentWindow::childBoundsChanged (child);

    if (! hasBeenPlaced || child == nullptr || child != getContentComponent())
        return;

    const auto onScreen = chooseInitialBounds (getWidth(), getHeight(), getPosition(),
                                               Desktop::getInstance().getDisplays());

    if (onScreen.getPosition() != getPosition())
        setTopLeftPosition (onScreen.getPosition());
}

//==============================================================================
void StandaloneFilterWindow::moved()
{
    DocumentWindow::moved();

    // A drag moves the window many times; only where it ends is kept.
    if (hasBeenPlaced)
        moveEndTimer.startTimer (moveEndDelayMs);
}

void StandaloneFilterWindow::setName (const String& newName)
{
    DocumentWindow::setName (newName);
    showNativeNameAndIcon();
}

// A new native window (the framework makes one when the window's style
// changes) starts with the painted title and no icon.
void StandaloneFilterWindow::parentHierarchyChanged()
{
    DocumentWindow::parentHierarchyChanged();
    showNativeNameAndIcon();
}

void StandaloneFilterWindow::showNativeNameAndIcon()
{
    if (auto* peer = getPeer())
    {
        peer->setTitle (nativeName);
        peer->setIcon (sorvenax::getApplicationIcon());
    }
}

void StandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);

    // A growing window asks for its repaint before its native window has
    // grown, so the framework clips it to the old size and what the growth
    // uncovers stays unpainted (on X11). Ask again, at the size it has now.
    repaint();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    if (closeButtonOnlyHides)
    {
        setVisible (false);
        return;
    }

    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}

StandalonePluginHolder* StandaloneFilterWindow::getPluginHolder()
{
    return pluginHolder.get();
}

PopupMenu StandaloneFilterWindow::createOptionsMenu()
{
    PopupMenu menu;
    menu.addItem (audioSettingsItemId, translate ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (resetToDefaultsItemId, translate ("Reset to default state"));
    return menu;
}

void StandaloneFilterWindow::buttonClicked (Button*)
{
    // Opens at the mouse; the callback holds the window only weakly, so a
    // choice made after the window has gone is dropped.
    createOptionsMenu().showMenuAsync (PopupMenu::Options(),
                                       ModalCallbackFunction::forComponent (menuCallback, this));
}

void StandaloneFilterWindow::menuCallback (int result, StandaloneFilterWindow* window)
{
    if (window == nullptr || window->pluginHolder == nullptr)
        return;

    switch (result)
    {
        case audioSettingsItemId:
            window->pluginHolder->showAudioSettingsDialog();
            break;

        case resetToDefaultsItemId:
            window->resetToDefaults();
            break;

        default:
            break;
    }
}

} // namespace juce
