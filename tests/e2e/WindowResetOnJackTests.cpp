// "Reset to default state" in the main window while a real device (a JACK
// server of the test's own) plays.
#include "support/JackServer.h"
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

using juce::Rectangle;
using juce::StandaloneFilterWindow;
using namespace WindowUnderTest;

namespace
{
    // An empty subclass gives these tests their own suite name while keeping the fixture members
    // they use, such as settings, alerts and create().
    class WindowTest : public WindowTestBase {};
}

//==============================================================================
TEST_F (WindowTest, ResetKeepsThePositionFollowsTheNewEditorAndKeepsTheDeviceOpen)
{
    // The server must run and be this process's default before create() builds the window, because
    // the holder's device is expected to be open and playing as soon as that call returns.
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    jack.makeDefaultForThisProcess();

    // The stored state gives the reset a key to remove; the position and the mute flag are there
    // to show that it leaves other keys alone.
    settings.setValue ("filterState", "0.");
    settings.setValue ("windowX", 150);
    settings.setValue ("windowY", 100);
    settings.setValue ("shouldMuteInput", "1");

    auto window = create (&settings);
    auto* holder = window->getPluginHolder();
    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());

    auto* oldContent = window->getMainContentComponent();
    // The mark identifies the old content object. Comparing addresses would not do, since the new
    // content may be allocated where the old one was.
    oldContent->getProperties().set ("original", true);
    const auto border = window->getContentComponentBorder();
    const auto initialWidth = editorOf (*window)->getWidth();
    const auto initialHeight = editorOf (*window)->getHeight();

    // The editor grew before the reset; the fresh one has its initial size again.
    editorOf (*window)->setSize (800, 600);
    ASSERT_EQ (window->getWidth(), 800 + border.getLeftAndRight());

    StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::resetToDefaultsItemId, window.get());
    pumpMessages (100);

    auto* content = window->getMainContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_FALSE (content->getProperties().contains ("original"));
    EXPECT_EQ (window->getContentComponent(), content);

    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), Rectangle<int> (initialWidth, initialHeight));
    EXPECT_EQ (editor, holder->processor->getActiveEditor());
    // The top-left corner is still the stored 150, 100, while the size is the first editor's plus
    // the border, not that of the 800 by 600 one.
    EXPECT_EQ (window->getBounds(), Rectangle<int> (150, 100,
                                                    initialWidth + border.getLeftAndRight(),
                                                    initialHeight + border.getTopAndBottom()));

    EXPECT_FALSE (settings.containsKey ("filterState"));
    EXPECT_EQ (settings.getValue ("windowX"), "150");
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "1");

    // The same holder is read after the reset: its device object is unchanged and still playing,
    // and only the processor given to the player is new.
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), device);
    EXPECT_TRUE (device->isPlaying());
    EXPECT_EQ (holder->player.getCurrentProcessor(), holder->processor.get());
    EXPECT_TRUE (alerts.alerts.empty());
}
