#pragma once

#include "StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace juce
{

// The application's only main window: the processor's editor as content, an
// "Options" button on the title bar, its position kept in the settings, and
// the plug-in holder it owns.
class StandaloneFilterWindow : public DocumentWindow,
                               public Button::Listener
{
public:
    class MainContentComponent;

    // Makes every resize of the window one that the editor inside accepts.
    class DecoratorConstrainer : public ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (StandaloneFilterWindow& windowToConstrain);
        ~DecoratorConstrainer() override;

        void checkBounds (Rectangle<int>& bounds,
                          const Rectangle<int>& previousBounds,
                          const Rectangle<int>& limits,
                          bool isStretchingTop,
                          bool isStretchingLeft,
                          bool isStretchingBottom,
                          bool isStretchingRight) override;

        // Never left pointing at deleted content: the window resets it
        // whenever it deletes its content.
        MainContentComponent* contentComponent = nullptr;

    private:
        StandaloneFilterWindow& window;

        JUCE_DECLARE_NON_COPYABLE (DecoratorConstrainer)
    };

    using HolderFactory = std::function<std::unique_ptr<StandalonePluginHolder> (PropertySet*,
                                                                                 const Array<StandalonePluginHolder::PluginInOuts>&)>;

    StandaloneFilterWindow (const String& title,
                            Colour backgroundColour,
                            PropertySet* settingsToUse,
                            const Array<StandalonePluginHolder::PluginInOuts>& channelConfig);

    // The same window with a holder made by makeHolder (tests use it to host
    // processors other than the installed synth).
    StandaloneFilterWindow (const String& title,
                            Colour backgroundColour,
                            PropertySet* settingsToUse,
                            const Array<StandalonePluginHolder::PluginInOuts>& channelConfig,
                            const HolderFactory& makeHolder);

    ~StandaloneFilterWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    // The name set here is the title the window paints; the window system
    // (task bar, window switcher) keeps the name the window was created with.
    void setName (const String& newName) override;
    void parentHierarchyChanged() override;
    virtual StandalonePluginHolder* getPluginHolder();
    void buttonClicked (Button*) override;

    static void menuCallback (int result, StandaloneFilterWindow* window);

    // What the "Options" button shows.
    static PopupMenu createOptionsMenu();

    // Where a window of the given size goes: at the stored top-left corner,
    // moved into the user area of the display it overlaps most, or centred on
    // the main display when no position is stored.
    static Rectangle<int> chooseInitialBounds (int width, int height,
                                               std::optional<Point<int>> storedTopLeft,
                                               const Displays& displays);

    // The largest content the window can hold with all of itself, title bar
    // and buttons included, on the screen it is on: that screen's user area
    // less the frame and the title bar.
    Point<int> getLargestContentSize();

    // At the end, before the processor is let go of: the position and the
    // synth's state into the settings.
    void storeSettingsBeforeEnding();

    // Under a session manager the close button hides the window and the session manager quits.
    bool closeButtonOnlyHides = false;

    MainContentComponent* getMainContentComponent() const noexcept   { return decoratorConstrainer.contentComponent; }
    TextButton& getOptionsButton() noexcept                         { return optionsButton; }

    enum MenuItemIds
    {
        audioSettingsItemId = 1,
        resetToDefaultsItemId = 4
    };

protected:
    void childBoundsChanged (Component* child) override;

private:
    void rebuildContent();
    void clearContent();
    void resetToDefaults();
    void placeWindow();
    std::optional<Point<int>> getStoredPosition() const;
    void storePosition (bool movedSinceStored = true);
    void showNativeNameAndIcon();

    // Stores the position once the window has come to rest after a move.
    struct MoveEndTimer : public Timer
    {
        explicit MoveEndTimer (StandaloneFilterWindow& w) : window (w) {}
        void timerCallback() override   { stopTimer(); window.storePosition(); }
        StandaloneFilterWindow& window;
    };

    static constexpr int moveEndDelayMs = 500;

    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    TextButton optionsButton;
    DecoratorConstrainer decoratorConstrainer { *this };
    MoveEndTimer moveEndTimer { *this };

    // Only a window that was placed has a position worth remembering.
    bool hasBeenPlaced = false;

    const String nativeName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

} // namespace juce
