// The main window in the test process: placement, its constrainer, the
// options menu and "Reset to default state".
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

using juce::Rectangle;
using juce::StandaloneFilterWindow;
using namespace WindowUnderTest;

namespace
{
    // Looked up on each call, so it gives the displays as they are at that moment. There has to be
    // a primary display.
    juce::Rectangle<int> mainUserArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    // Halves the area and the window separately, which matters for odd sizes because the tests
    // compare exactly: a window 701 wide in an area of 1280 starts at 640 - 350 = 290, whereas
    // (1280 - 701) / 2 would give 289.
    juce::Rectangle<int> centredIn (juce::Rectangle<int> user, int w, int h)
    {
        return { user.getX() + user.getWidth() / 2 - w / 2, user.getY() + user.getHeight() / 2 - h / 2, w, h };
    }

    // Adds nothing to its base; gtest takes the suite's name from the fixture class.
    class WindowTest : public WindowTestBase {};

    // Two side-by-side displays, the left one the main one with a menu bar.
    const std::vector<ScopedDisplayLayout::Area> twoDisplays
    {
        { { 0, 0, 1280, 800 },     { 0, 0, 1280, 760 },      true },
        { { 1280, 0, 1920, 1080 }, { 1280, 30, 1920, 1050 }, false }
    };
}

//==============================================================================
struct StoredPositionCase
{
    const char* name;
    juce::String windowX, windowY;   // empty: key absent
    // Given the window's real size, which is known only once the window has been built.
    std::function<juce::Point<int> (juce::Rectangle<int> user, int w, int h)> expected;
};

class WindowPlacement : public WindowTest,
                        public ::testing::WithParamInterface<StoredPositionCase> {};

// The settings are filled before the window is created, because it takes its position from them
// while being built. An empty string in the case leaves its key out altogether, which isn't the
// same as storing an empty value.
TEST_P (WindowPlacement, FollowsTheStoredPosition)
{
    const auto& c = GetParam();

    if (c.windowX.isNotEmpty())  settings.setValue ("windowX", c.windowX);
    if (c.windowY.isNotEmpty())  settings.setValue ("windowY", c.windowY);

    auto window = create (&settings);
    ASSERT_NE (window->getMainContentComponent(), nullptr);

    const auto w = window->getWidth(), h = window->getHeight();
    EXPECT_EQ (window->getPosition(), c.expected (mainUserArea(), w, h)) << c.name;
}

// A position counts only if both keys are there and neither is -100; otherwise the window is
// centred. One too far out is moved just enough to fit: x 5000 becomes the area's right edge less
// the window's width, while y stays 100. The expected points come from the primary display, so the
// last case relies on that also being the last display.
INSTANTIATE_TEST_SUITE_P (Window, WindowPlacement, ::testing::Values (
    StoredPositionCase { "first start", {}, {},
                         [] (auto u, int w, int h) { return centredIn (u, w, h).getPosition(); } },
    StoredPositionCase { "windowX -100 counts as none", "-100", "40",
                         [] (auto u, int w, int h) { return centredIn (u, w, h).getPosition(); } },
    StoredPositionCase { "windowY -100 counts as none", "40", "-100",
                         [] (auto u, int w, int h) { return centredIn (u, w, h).getPosition(); } },
    StoredPositionCase { "only one key stored", "40", {},
                         [] (auto u, int w, int h) { return centredIn (u, w, h).getPosition(); } },
    StoredPositionCase { "a stored position is used", "120", "90",
                         [] (auto, int, int) { return juce::Point<int> { 120, 90 }; } },
    StoredPositionCase { "past the right edge: moved left", "5000", "100",
                         [] (auto u, int w, int) { return juce::Point<int> { u.getRight() - w, 100 }; } },
    StoredPositionCase { "off the screen entirely: into the last display", "-2000", "-2000",
                         [] (auto u, int, int) { return u.getPosition(); } }
), [] (const auto& testInfo) { return testNameFrom (testInfo.param.name); });

// Null settings are allowed and must lead to the same place as a first start.
TEST_F (WindowTest, WithoutSettingsTheWindowIsCentred)
{
    auto window = create (nullptr);
    EXPECT_EQ (window->getBounds(), centredIn (mainUserArea(), window->getWidth(), window->getHeight()));
}

// Both coordinates lie beyond both displays. The second one's user area ends at x 1280 + 1920 =
// 3200 and y 30 + 1050 = 1080, so the window's bottom-right corner must land on (3200, 1080).
TEST_F (WindowTest, AStoredPositionOnADisplayThatIsGoneLandsOnTheLastDisplay)
{
    // Has to be in place before the window is created, since that is when the position is fitted
    // to the displays.
    ScopedDisplayLayout layout (twoDisplays);
    settings.setValue ("windowX", 6000);
    settings.setValue ("windowY", 3000);

    auto window = create (&settings);
    const auto user = twoDisplays[1].user;

    EXPECT_EQ (window->getPosition(), juce::Point<int> (user.getRight() - window->getWidth(),
                                                        user.getBottom() - window->getHeight()));
}

TEST_F (WindowTest, AWindowTallerThanTheUserAreaIsPutAtItsTop)
{
    // The user area runs from y 20 to 400. A window cut to its full height of 380 fits at y 20
    // only, so the stored 200 is given up while x 100 is kept.
    ScopedDisplayLayout layout ({ { { 0, 0, 1280, 400 }, { 0, 20, 1280, 380 }, true } });
    settings.setValue ("windowX", 100);
    settings.setValue ("windowY", 200);

    // The editor is taller than that: the window is cut to the user area,
    // title bar at its top, rather than reaching past the screen.
    auto window = create (&settings);
    EXPECT_EQ (window->getHeight(), 380);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (100, 20));
}

//==============================================================================
TEST_F (WindowTest, IsBuiltAsADocumentWindowWithOptionsButtonAndTheEditor)
{
    auto window = create (&settings);

    EXPECT_EQ (window->getName(), "SorvenaX");
    // Creating the window puts it on the desktop without showing it; tests that need it on screen
    // call setVisible themselves.
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_FALSE (window->isVisible());
    EXPECT_NE (dynamic_cast<StandaloneFilterWindow::DecoratorConstrainer*> (window->getConstrainer()), nullptr);
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);

    // Buttons at the right end, the "Options" button on the title bar at the left.
    EXPECT_GT (window->getCloseButton()->getX(), window->getWidth() / 2);
    auto& options = window->getOptionsButton();
    EXPECT_EQ (options.getParentComponent(), window.get());
    EXPECT_EQ (options.getButtonText(), "Options");
    EXPECT_EQ (options.getName(), "Options");
    // The height follows the title bar: starting at 6 and 8 shorter than the bar, the button ends
    // 2 above the bar's lower edge.
    EXPECT_EQ (options.getBounds(), Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));
    EXPECT_TRUE (options.isVisible());

    // The synth's editor is not resizable, so neither is the window.
    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    // The window must show the processor's one active editor, not a second one made beside it.
    EXPECT_EQ (editor, window->getPluginHolder()->processor->getActiveEditor());
    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (window->isResizable());
}

TEST_F (WindowTest, TheDestructorStoresThePositionOfTheTopLeftCorner)
{
    auto window = create (&settings);
    window->setTopLeftPosition (333, 222);
    // The position is written by the destructor, so the window has to go before the settings are
    // read. They belong to the fixture and outlive it.
    window.reset();

    EXPECT_EQ (settings.getValue ("windowX"), "333");
    EXPECT_EQ (settings.getValue ("windowY"), "222");
    EXPECT_FALSE (settings.containsKey ("filterState"));   // only the close button stores it
}

// A plain TEST with its own members, because here the synth location has to be empty. The stored
// values must survive the whole life of a window that couldn't load its synth.
TEST (WindowWithoutSynth, BuildsNothingAndLeavesWhatTheUserStored)
{
    ScopedSynthLocation synth (ScopedSynthLocation::Contents::nothing);
    ScopedAlertRecorder alerts;
    juce::PropertySet settings;
    settings.setValue ("windowX", 10);
    settings.setValue ("windowY", 20);
    settings.setValue ("filterState", "12.abcdefghijklmnop");

    auto window = create (&settings);
    EXPECT_FALSE (window->getPluginHolder()->hasProcessor());
    EXPECT_EQ (window->getMainContentComponent(), nullptr);
    EXPECT_EQ (window->getContentComponent(), nullptr);
    EXPECT_FALSE (window->isResizable());
    // The missing synth is reported by an alert, which the recorder catches.
    EXPECT_FALSE (alerts.alerts.empty());

    // With no content the constrainer has nothing to ask and leaves bounds alone.
    Rectangle<int> bounds (5, 6, 300, 200);
    // The flags say the left edge is being dragged, a case in which a constrainer with content
    // might move or resize the bounds.
    window->getConstrainer()->checkBounds (bounds, { 0, 0, 100, 100 }, { 0, 0, 1280, 800 }, false, true, false, false);
    EXPECT_EQ (bounds, Rectangle<int> (5, 6, 300, 200));

    window.reset();

    // Exactly the three keys set above: the destructor neither adds one nor overwrites the stored
    // position with that of the empty window.
    EXPECT_EQ (settings.getAllProperties().size(), 3);
    EXPECT_EQ (settings.getValue ("windowX"), "10");
    EXPECT_EQ (settings.getValue ("windowY"), "20");
    EXPECT_EQ (settings.getValue ("filterState"), "12.abcdefghijklmnop");
}

//==============================================================================
TEST (WindowMenu, ShowsTwoCommandsWithASeparatorBetween)
{
    // The menu is made by a static function, so its entries can be checked without a window or a
    // synth.
    auto menu = StandaloneFilterWindow::createOptionsMenu();

    struct Entry { int id; juce::String text; bool separator, enabled, ticked; };
    std::vector<Entry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isSeparator, item.isEnabled, item.isTicked });
    }

    // The separator counts as an entry of its own, hence three for two commands.
    ASSERT_EQ (entries.size(), 3u);
    // The ids are written out as numbers, here and for the other command, to pin the values the
    // menu hands back; 0 is kept for a menu that was dismissed.
    EXPECT_EQ (entries[0].id, 1);
    EXPECT_EQ (entries[0].text, "Audio/MIDI Settings...");
    EXPECT_TRUE (entries[1].separator);
    EXPECT_EQ (entries[2].id, 4);
    EXPECT_EQ (entries[2].text, "Reset to default state");

    for (auto index : { 0, 2 })
    {
        EXPECT_TRUE (entries[(size_t) index].enabled);
        EXPECT_FALSE (entries[(size_t) index].ticked);
        EXPECT_FALSE (entries[(size_t) index].separator);
    }
}

TEST_F (WindowTest, TheOptionsButtonOpensTheMenuAndDismissingItDoesNothing)
{
    // A known value to compare with afterwards, as a reset that ran by mistake would touch the
    // stored state.
    settings.setValue ("filterState", "0.");
    auto window = create (&settings);
    auto* content = window->getMainContentComponent();
    // Marks this very component. A replacement could happen to be allocated at the same address
    // and pass the pointer comparison below, but it wouldn't carry the property.
    content->getProperties().set ("original", true);
    const auto boundsBefore = window->getBounds();

    // A menu stays open only while its application is in front.
    window->setVisible (true);
    window->toFront (true);
    pumpMessages (200);

    EXPECT_TRUE (window->getOptionsButton().getTriggeredOnMouseDown());
    // triggerClick only posts the click, so the menu appears once messages are pumped, which is
    // why the test waits for it.
    window->getOptionsButton().triggerClick();

    auto* modalManager = juce::ModalComponentManager::getInstance();
    ASSERT_TRUE (pumpUntil ([&] { return modalManager->getNumModalComponents() > 0; }));
    pumpMessages (100);
    ASSERT_EQ (modalManager->getNumModalComponents(), 1);
    // Tells the menu from the settings dialog, which would be a DialogWindow.
    EXPECT_EQ (dynamic_cast<juce::DialogWindow*> (modalManager->getModalComponent (0)), nullptr);

    // A click outside or Escape: the menu ends with 0.
    modalManager->cancelAllModalComponents();
    // The end of a modal component is delivered through the message loop, so nothing can be
    // checked until it has run.
    pumpMessages (200);

    EXPECT_EQ (modalManager->getNumModalComponents(), 0);
    EXPECT_EQ (window->getMainContentComponent(), content);
    EXPECT_TRUE ((bool) content->getProperties()["original"]);
    EXPECT_EQ (settings.getValue ("filterState"), "0.");
    EXPECT_EQ (window->getBounds(), boundsBefore);

    // And the callback itself, given 0, leaves everything as it is.
    StandaloneFilterWindow::menuCallback (0, window.get());
    pumpMessages (100);
    EXPECT_EQ (modalManager->getNumModalComponents(), 0);
    EXPECT_EQ (window->getMainContentComponent(), content);
    EXPECT_EQ (settings.getValue ("filterState"), "0.");
}

// The menu runs asynchronously and its result can come in after the window is deleted. The test
// provokes that order, then calls the callback with a null window for both commands.
TEST_F (WindowTest, AChoiceArrivingAfterTheWindowHasGoneIsIgnored)
{
    settings.setValue ("filterState", "0.");
    auto window = create (&settings);
    window->setVisible (true);
    window->toFront (true);
    pumpMessages (200);

    window->getOptionsButton().triggerClick();

    auto* modalManager = juce::ModalComponentManager::getInstance();
    ASSERT_TRUE (pumpUntil ([&] { return modalManager->getNumModalComponents() > 0; }));
    pumpMessages (100);
    ASSERT_EQ (modalManager->getNumModalComponents(), 1);
    // Turns null by itself if the menu is deleted together with its window. Both outcomes are
    // accepted: the choice is made only if the menu is still there.
    juce::Component::SafePointer<juce::Component> menu (modalManager->getModalComponent (0));

    window.reset();
    pumpMessages (50);

    // "Reset to default state" chosen from the menu that outlived its window.
    if (menu != nullptr)
        menu->exitModalState (StandaloneFilterWindow::resetToDefaultsItemId);

    // Gives the late choice time to reach the callback; without this the checks below would pass
    // before anything could go wrong.
    pumpMessages (200);

    EXPECT_EQ (settings.getValue ("filterState"), "0.");
    EXPECT_TRUE (alerts.alerts.empty());

    // A null window stands for one that has gone: neither a reset nor a settings dialog may
    // follow.
    StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::resetToDefaultsItemId, nullptr);
    StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::audioSettingsItemId, nullptr);
    pumpMessages (100);
    EXPECT_EQ (modalManager->getNumModalComponents(), 0);
}

TEST_F (WindowTest, AudioMidiSettingsOpensTheSettingsDialog)
{
    auto window = create (&settings);

    // Calls the callback directly, as if the command had been chosen, so no menu is open and the
    // dialog is the only modal component.
    StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::audioSettingsItemId, window.get());

    auto* modalManager = juce::ModalComponentManager::getInstance();
    // The wait ends as soon as something modal is up; the type check below then makes sure it is
    // the dialog.
    ASSERT_TRUE (pumpUntil ([&] { return modalManager->getNumModalComponents() > 0; }));
    ASSERT_EQ (modalManager->getNumModalComponents(), 1);
    EXPECT_NE (dynamic_cast<juce::DialogWindow*> (modalManager->getModalComponent (0)), nullptr);
}
