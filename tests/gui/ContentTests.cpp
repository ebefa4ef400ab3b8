// The window's content: the editor, the feedback notification bar, and the
// size coupling between editor, content and window.
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

using juce::Rectangle;
using juce::StandaloneFilterWindow;
using NotificationArea = StandaloneFilterWindow::MainContentComponent::NotificationArea;
using namespace WindowUnderTest;

namespace
{
    class ContentTest : public WindowTestBase
    {
    protected:
        // Checks both directions of the size coupling: the window is exactly the content plus its
        // border, and the content sits just inside the left and top border. Callers use it after
        // each size change.
        static void expectWindowFitsContent (StandaloneFilterWindow& window)
        {
            auto* content = window.getContentComponent();
            const auto border = window.getContentComponentBorder();
            EXPECT_EQ (window.getWidth(), content->getWidth() + border.getLeftAndRight());
            EXPECT_EQ (window.getHeight(), content->getHeight() + border.getTopAndBottom());
            EXPECT_EQ (content->getPosition(), juce::Point<int> (border.getLeft(), border.getTop()));
        }
    };
}

//==============================================================================
struct BarCase
{
    // The name appears in failure messages and is also turned into the test's name by
    // testNameFrom, so two cases must not end up with the same one.
    const char* name;
    Channels channels;
    bool barShown;
};

// TEST_P needs a fixture with the parameter interface; adding it here leaves ContentTest usable
// for the plain TEST_F cases.
class ContentLayout : public ContentTest,
                      public ::testing::WithParamInterface<BarCase> {};

TEST_P (ContentLayout, IsTheEditorPlusTheBarAndTheWindowFollows)
{
    const auto& c = GetParam();
    auto window = create (&settings, c.channels);
    auto* content = window->getMainContentComponent();
    ASSERT_NE (content, nullptr);
    auto* editor = content->getEditor();
    ASSERT_NE (editor, nullptr);

    // With the bar shown, the 500-pixel editor starts at y = 30 and the content is 530 high;
    // without it they are 0 and 500.
    const int bar = c.barShown ? NotificationArea::notificationBarHeight : 0;

    EXPECT_EQ (window->getPluginHolder()->feedbackLoopPossible, c.barShown) << c.name;
    EXPECT_EQ (content->isNotificationShown(), c.barShown);
    EXPECT_EQ (content->getNotificationArea().isVisible(), c.barShown);
    EXPECT_EQ (editor->getBounds(), Rectangle<int> (0, bar, 700, 500));
    EXPECT_EQ (content->getBounds().getWidth(), 700);
    EXPECT_EQ (content->getBounds().getHeight(), 500 + bar);
    expectWindowFitsContent (*window);

    if (c.barShown)
    {
        // The literal 30 pins the bar's height, which the checks above take from the constant and
        // would follow if it changed.
        EXPECT_EQ (content->getNotificationArea().getBounds(), Rectangle<int> (0, 0, 700, 30));
    }

    // The editor resizes itself: followed, never fought.
    editor->setSize (800, 600);
    // No messages are pumped after setSize, so content and window must follow within that call.
    // With the bar, an editor 600 high makes the content 630.
    EXPECT_EQ (editor->getBounds(), Rectangle<int> (0, bar, 800, 600));
    EXPECT_EQ (content->getWidth(), 800);
    EXPECT_EQ (content->getHeight(), 600 + bar);
    expectWindowFitsContent (*window);
}

INSTANTIATE_TEST_SUITE_P (Content, ContentLayout, ::testing::Values (
    BarCase { "the application's configuration: no bar", appChannels(), false },
    BarCase { "an input channel: input muted, bar shown", withInputChannels(), true }
), [] (const auto& testInfo) { return testNameFrom (testInfo.param.name); });

TEST_F (ContentTest, TheBarFollowsTheMuteSettingAndTheWindowBy30Pixels)
{
    auto window = create (&settings, withInputChannels());
    auto* content = window->getMainContentComponent();
    auto* holder = window->getPluginHolder();
    // Taken while the bar is shown, so hiding it must give height - 30 and showing it again must
    // give exactly this value, with no drift over the round trip.
    const auto height = window->getHeight();
    ASSERT_TRUE (content->isNotificationShown());

    holder->muteInputValue = false;
    // A juce::Value tells its listeners through a posted message, so the bar cannot have reacted
    // before messages are pumped.
    pumpMessages (100);
    EXPECT_FALSE (content->isNotificationShown());
    EXPECT_FALSE (content->getNotificationArea().isVisible());
    EXPECT_EQ (window->getHeight(), height - 30);
    EXPECT_EQ (content->getEditor()->getPosition(), juce::Point<int> (0, 0));
    expectWindowFitsContent (*window);

    holder->muteInputValue = true;
    pumpMessages (100);
    EXPECT_TRUE (content->isNotificationShown());
    EXPECT_EQ (window->getHeight(), height);
    EXPECT_EQ (content->getEditor()->getPosition(), juce::Point<int> (0, 30));
    expectWindowFitsContent (*window);
}

TEST_F (ContentTest, WithTheApplicationsChannelsTheBarNeverShows)
{
    // Each stored value is tried and then flipped at run time, so the bar is checked both at start
    // and after a change, in both directions.
    for (auto stored : { "1", "0" })
    {
        settings.setValue ("shouldMuteInput", stored);
        auto window = create (&settings);
        pumpMessages (50);

        auto* content = window->getMainContentComponent();
        EXPECT_FALSE (content->isNotificationShown()) << stored;

        window->getPluginHolder()->muteInputValue = ! (bool) window->getPluginHolder()->muteInputValue.getValue();
        pumpMessages (50);
        EXPECT_FALSE (content->isNotificationShown()) << stored;
        EXPECT_EQ (content->getHeight(), content->getEditor()->getHeight());
    }
}

TEST_F (ContentTest, TheBarSaysWhyAndIsPaintedGolden)
{
    auto window = create (&settings, withInputChannels());
    auto& bar = window->getMainContentComponent()->getNotificationArea();

    EXPECT_TRUE (bar.isOpaque());
    EXPECT_EQ (bar.getLabel().getName(), "notification");
    EXPECT_EQ (bar.getLabel().getText(), "Audio input is muted to avoid feedback loop");
    EXPECT_EQ (bar.getLabel().findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (bar.getSettingsButton().getName(), "Settings...");
    EXPECT_EQ (bar.getSettingsButton().getButtonText(), "Settings...");

    // The button ends 5 pixels from the right edge: 700 - 5 - 70 = 625. The label starts at 5 and
    // is 620 wide, so it ends at 625, where the button begins.
    EXPECT_EQ (bar.getSettingsButton().getBounds(), Rectangle<int> (700 - 5 - 70, 5, 70, 20));
    EXPECT_EQ (bar.getLabel().getBounds(), Rectangle<int> (5, 5, 700 - 10 - 70, 20));

    // At scale 1 and without clipping, image pixels match the bar's coordinates. Row 29 is the
    // dark line along the bottom, and row 28 just above it already has the light fill.
    auto image = bar.createComponentSnapshot (bar.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (2, 29).getARGB(), juce::Colours::darkgoldenrod.getARGB());
    EXPECT_EQ (image.getPixelAt (699, 29).getARGB(), juce::Colours::darkgoldenrod.getARGB());
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), juce::Colours::lightgoldenrodyellow.getARGB());
    EXPECT_EQ (image.getPixelAt (2, 28).getARGB(), juce::Colours::lightgoldenrodyellow.getARGB());
}

TEST (NotificationAreaLayout, NarrowAndLowBars)
{
    struct Case { Rectangle<int> bar, button, label; };

    // The margin is 5 on every side and the button is served first. A 50-pixel bar leaves 40, all
    // taken by the button, so the label gets no width. In an 8 by 8 bar the margins use up
    // everything and the sizes stop at 0 instead of going negative. At 200 the button has its full
    // 70 and the label the other 120.
    for (const auto& c : { Case { { 0, 0, 50, 30 },  { 5, 5, 40, 20 }, { 5, 5, 0, 20 } },
                           Case { { 0, 0, 8, 8 },    { 5, 5, 0, 0 },   { 5, 5, 0, 0 } },
                           Case { { 0, 0, 200, 30 }, { 125, 5, 70, 20 }, { 5, 5, 120, 20 } } })
    {
        // Layout and painting are tested without a window or a settings holder, so the bar must
        // manage both with a null pointer.
        NotificationArea bar (nullptr);
        bar.setBounds (c.bar);
        EXPECT_EQ (bar.getSettingsButton().getBounds(), c.button) << c.bar.toString();
        EXPECT_EQ (bar.getLabel().getBounds(), c.label) << c.bar.toString();
    }

    NotificationArea thin (nullptr);
    // A bar one pixel high has room for the bottom line only, so row 0 must be the dark colour and
    // not the fill.
    thin.setBounds (0, 0, 10, 1);
    auto image = thin.createComponentSnapshot (thin.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (3, 0).getARGB(), juce::Colours::darkgoldenrod.getARGB());
}

TEST_F (ContentTest, SettingsButtonOpensTheSettingsDialog)
{
    auto window = create (&settings, withInputChannels());
    auto& button = window->getMainContentComponent()->getNotificationArea().getSettingsButton();

    button.triggerClick();

    auto* modalManager = juce::ModalComponentManager::getInstance();
    // The click is posted, so the dialog can only open while messages are pumped. Exactly one
    // modal component must result, and the cast proves that it is a dialog.
    ASSERT_TRUE (pumpUntil ([&] { return modalManager->getNumModalComponents() > 0; }));
    ASSERT_EQ (modalManager->getNumModalComponents(), 1);
    EXPECT_NE (dynamic_cast<juce::DialogWindow*> (modalManager->getModalComponent (0)), nullptr);
}

//==============================================================================
TEST_F (ContentTest, WithoutASynthEditorTheGenericEditorFillsTheContentAndTheWindowIsResizable)
{
    auto window = createWithEditorlessProcessor (&settings);
    auto* content = window->getMainContentComponent();
    ASSERT_NE (content, nullptr);

    auto* editor = dynamic_cast<juce::GenericAudioProcessorEditor*> (content->getEditor());
    ASSERT_NE (editor, nullptr);
    // The generic editor's size is not fixed in this test, so it is compared with the content's
    // own bounds. There is no bar here, so the two must be the same.
    EXPECT_EQ (editor->getBounds(), content->getLocalBounds());
    EXPECT_TRUE (editor->isResizable());
    EXPECT_TRUE (window->isResizable());
    expectWindowFitsContent (*window);
}

TEST_F (ContentTest, TheEditorGoesBeforeTheProcessorAndTheProcessorForgetsIt)
{
    auto window = create (&settings);
    auto* processor = window->getPluginHolder()->processor.get();
    ASSERT_NE (processor->getActiveEditor(), nullptr);

    // A SafePointer becomes null when its component is deleted, so the old editor can be tested
    // after the reset, where a raw pointer would dangle.
    juce::Component::SafePointer<juce::Component> editor (editorOf (*window));
    StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::resetToDefaultsItemId, window.get());
    pumpMessages (50);

    EXPECT_EQ (editor, nullptr);
    // The processor is fetched from the holder again because the reset replaces it; the pointer
    // taken at the start must not be used here.
    EXPECT_EQ (window->getPluginHolder()->processor->getActiveEditor(), editorOf (*window));
}
