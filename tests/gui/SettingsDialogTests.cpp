// The Audio/MIDI settings dialog, opened on a real holder with the built synth.
#include "support/QuietProcessor.h"
#include "standalone/MainContentComponent.h"
#include "standalone/SettingsComponent.h"
#include "standalone/StandaloneFilterApp.h"
#include "support/ScriptedAudioDevice.h"
#include "support/SettingsDialogUnderTest.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
using namespace SettingsDialogUnderTest;

//==============================================================================
TEST_F (SettingsDialogTest, OpensAsModalDialogWithItsOptions)
{
    // The pair is input channels, then output channels: no input and a stereo output here.
    makeHolder ({ 0, 2 });
    auto* content = openDialog();
    ASSERT_NE (content, nullptr);

    EXPECT_EQ (dialog->getName(), "Audio/MIDI Settings");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_TRUE (content->isOpaque());
    EXPECT_EQ (dialog->getBackgroundColour(), content->getLookAndFeel().findColour (ResizableWindow::backgroundColourId));
    // The width is fixed at 500 while the height is whatever the content settled on, so the test
    // reads the height back instead of expecting a number.
    EXPECT_EQ (content->getBounds(), Rectangle<int> (0, 0, 500, content->getHeight()));
    // The dialog is sized from its content outwards: its own bounds are the content's plus the
    // border on both sides, with nothing cut off or left over.
    EXPECT_EQ (dialog->getBounds().getWidth(), 500 + dialog->getContentComponentBorder().getLeftAndRight());
    EXPECT_EQ (dialog->getBounds().getHeight(), content->getHeight() + dialog->getContentComponentBorder().getTopAndBottom());
}

// Without an input there is nothing to mute, so the row must be missing altogether. Counting the
// visible children also catches a stray one that neither the toggle lookup nor the label lookup
// would find.
TEST_F (SettingsDialogTest, WithoutFeedbackLoopOnlyTheSelectorFillsTheComponent)
{
    makeHolder ({ 0, 2 });
    ASSERT_FALSE (holder->feedbackLoopPossible);

    auto* content = openDialog();
    ASSERT_NE (content, nullptr);
    auto* selector = selectorOf (*content);
    ASSERT_NE (selector, nullptr);

    int visibleChildren = 0;
    for (auto* child : content->getChildren())
        visibleChildren += child->isVisible() ? 1 : 0;

    EXPECT_EQ (visibleChildren, 1);
    EXPECT_EQ (muteToggleOf (*content), nullptr);
    EXPECT_FALSE (showsLabel (*content, "Feedback Loop:"));
    EXPECT_EQ (content->getWidth(), 500);
    EXPECT_EQ (selector->getBounds(), content->getLocalBounds());
    EXPECT_GT (content->getHeight(), 0);
}

// The row's geometry follows from the selector's item height. At 24 the toggle starts half an item
// down, at 12, and is one item high, so it ends at 12 + 24 = 36, where the selector begins.
TEST_F (SettingsDialogTest, WithFeedbackLoopTheMuteRowSitsAboveTheSelector)
{
    makeHolder ({ 1, 2 });
    ASSERT_TRUE (holder->feedbackLoopPossible);

    auto* content = openDialog();
    ASSERT_NE (content, nullptr);
    auto* selector = selectorOf (*content);
    auto* toggle = muteToggleOf (*content);
    ASSERT_NE (selector, nullptr);
    ASSERT_NE (toggle, nullptr);
    // The numbers below hold for this item height alone, so a different one stops the test here
    // instead of failing each of them.
    ASSERT_EQ (selector->getItemHeight(), 24);

    EXPECT_EQ (content->getWidth(), 500);
    EXPECT_EQ (toggle->getBounds(), Rectangle<int> (175, 12, 300, 24));
    EXPECT_TRUE (toggle->isVisible());
    EXPECT_TRUE (toggle->getClickingTogglesState());
    EXPECT_EQ (selector->getBounds(), Rectangle<int> (0, 36, 500, content->getHeight() - 36));
    EXPECT_EQ (content->getHeight(), selector->getHeight() + 36);

    // The caption is a label attached to the toggle's left side, so it moves along with the toggle
    // and its own bounds need no check.
    auto labels = findDescendants<Label> (*content);
    auto caption = std::find_if (labels.begin(), labels.end(), [] (Label* l) { return l->getName() == "Feedback Loop:"; });
    ASSERT_NE (caption, labels.end());
    EXPECT_EQ ((*caption)->getText(), "Feedback Loop:");
    EXPECT_EQ ((*caption)->getAttachedComponent(), toggle);
    EXPECT_TRUE ((*caption)->isAttachedOnLeft());
}

// Follows the mute value through its whole path: from the toggle to the holder's value, from there
// to the muting itself, and at last into the settings. The toggle must also start out showing the
// state that the holder already has.
TEST_F (SettingsDialogTest, ClickingTheMuteToggleReachesTheHolderAndItsSettings)
{
    makeHolder ({ 1, 2 });
    pumpMessages (50);
    ASSERT_TRUE (holder->isInputMuted());

    auto* content = openDialog();
    ASSERT_NE (content, nullptr);
    auto* toggle = muteToggleOf (*content);
    ASSERT_NE (toggle, nullptr);
    EXPECT_TRUE (toggle->getToggleState());

    // A triggered click is only posted as a message, so nothing has changed until the messages are
    // pumped. The same pumping gives listeners of the value their turn.
    toggle->triggerClick();
    pumpMessages (100);
    EXPECT_FALSE ((bool) holder->muteInputValue.getValue());
    EXPECT_FALSE (holder->isInputMuted());

    toggle->triggerClick();
    pumpMessages (100);
    EXPECT_TRUE ((bool) holder->muteInputValue.getValue());
    EXPECT_TRUE (holder->isInputMuted());

    // The third click ends on unmuted, the opposite of the starting state. The clicks go on, off,
    // on, off, so the "0" found in the settings cannot be the initial value.
    toggle->triggerClick();
    pumpMessages (100);
    // The dialog is closed while its holder still exists, and the settings are read once the
    // holder is gone.
    ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (50);
    holder.reset();
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "0");
}

// A change of the selector's height has to travel outwards, from the selector to the component and
// on to the dialog. No messages are pumped between the change and the checks, so each step must
// happen within the call that sets the item height.
TEST_F (SettingsDialogTest, ComponentAndDialogFollowTheSelectorsHeight)
{
    for (auto config : { PluginInOuts { 0, 2 }, PluginInOuts { 1, 2 } })
    {
        SCOPED_TRACE (config.inputChannels);
        makeHolder (config);
        const bool withMuteRow = config.inputChannels > 0;

        auto* content = openDialog();
        ASSERT_NE (content, nullptr);
        auto* selector = selectorOf (*content);
        ASSERT_NE (selector, nullptr);
        const int heightBefore = selector->getHeight();

        // Taller rows make the selector relayout and grow by itself.
        selector->setItemHeight (30);
        // One row of 30 and half a row above it, 45 in all; at the height of 24 the same sum gives
        // 36. Without an input the selector starts at 0.
        const int muteRow = withMuteRow ? 30 + 15 : 0;

        EXPECT_GT (selector->getHeight(), heightBefore);
        EXPECT_EQ (content->getHeight(), selector->getHeight() + muteRow);
        EXPECT_EQ (selector->getY(), muteRow);
        EXPECT_EQ (content->getWidth(), 500);
        EXPECT_EQ (dialog->getHeight(), content->getHeight() + dialog->getContentComponentBorder().getTopAndBottom());

        // The round without an input has no toggle and skips this check.
        if (auto* toggle = muteToggleOf (*content))
        {
            EXPECT_EQ (toggle->getBounds(), Rectangle<int> (175, 15, 300, 30));
        }

        // Ends the round by hand so that the next configuration starts from a fresh holder. The
        // framework calls it once more after the test, so it has to bear being called repeatedly.
        TearDown();
    }
}

TEST_F (SettingsDialogTest, EscapeClosesTheDialogAndTheHolderKeepsRunning)
{
    makeHolder ({ 0, 2 });
    ASSERT_NE (openDialog(), nullptr);

    // Called through the base class, where the method is public; being virtual, it still reaches
    // the dialog's own key handling. The messages pumped afterwards let the closing finish.
    EXPECT_TRUE (static_cast<Component*> (dialog)->keyPressed (KeyPress (KeyPress::escapeKey)));
    pumpMessages (100);

    EXPECT_EQ (findSettingsDialog(), nullptr);
    EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (holder->hasProcessor());
    // Closing the dialog must not detach the synth: the player still plays the very processor that
    // the holder owns.
    EXPECT_EQ (holder->player.getCurrentProcessor(), holder->processor.get());
}

// The MIDI output row depends on what the processor says of itself. The kinds without buses come
// as a pair, one making MIDI and one not, so a missing bus alone cannot be what brings the row up.
// The MIDI inputs are offered in all three cases.
TEST_F (SettingsDialogTest, MidiOutputSelectorOnlyForAProcessorThatProducesMidi)
{
    struct Case { ProcessorKind kind; bool expectMidiOutputSelector; };

    for (auto c : { Case { ProcessorKind::builtSynth, false },
                    Case { ProcessorKind::noBuses, false },
                    Case { ProcessorKind::noBusesMakingMidi, true } })
    {
        SCOPED_TRACE ((int) c.kind);
        makeHolder ({ 0, 2 });
        // Swapped before the dialog is opened, so that the dialog is built for this processor and
        // not for the one the holder started with.
        replaceProcessor (c.kind);
        ASSERT_EQ (holder->processor->producesMidi(), c.expectMidiOutputSelector);

        auto* content = openDialog();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (showsLabel (*content, "MIDI Output:"), c.expectMidiOutputSelector);
        EXPECT_TRUE (showsLabel (*content, "Active MIDI inputs:"));
        TearDown();
    }
}

// The selector works on the holder's device manager: a dialog still open when
// the holder goes (the window closed by the desktop, a test ending) must not
// outlive it with its content.
TEST_F (SettingsDialogTest, HolderGoingWhileTheDialogIsOpenTakesTheDialogsContentAlong)
{
    makeHolder ({ 1, 2 });
    ASSERT_NE (openDialog(), nullptr);
    // A safe pointer turns null when its component is deleted, so it can be compared after the
    // deletion, where a plain pointer would dangle.
    Component::SafePointer<Component> content (dialog->getContentComponent());

    // The checks come before any message is pumped: a deletion merely posted for later would leave
    // the content holding a device manager that no longer exists.
    holder.reset();
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (findSettingsDialog(), nullptr);

    // A late message must find nothing to work on, and no modal entry may be left to block the
    // other windows.
    pumpMessages (100);
    EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// Here the holder is still alive when its dialogs are closed, and the content must again be gone
// when the call returns. Destroying the holder afterwards then has to cope with there being no
// dialog left.
TEST_F (SettingsDialogTest, ClosingAllDialogsOfAHolderFreesTheirContentAtOnce)
{
    makeHolder ({ 1, 2 });
    ASSERT_NE (openDialog(), nullptr);
    Component::SafePointer<Component> content (dialog->getContentComponent());

    SettingsComponent::closeAllFor (*holder);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (findSettingsDialog(), nullptr);

    holder.reset();
    pumpMessages (100);
    EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (SettingsDialogTest, BufferSizeChosenInTheDialogIsUsedAtOnceAndStored)
{
    makeHolder ({ 0, 2 });
    // Opened before the dialog, so that the selector is built with this device and shows its
    // buffer size of 512.
    auto* device = openScriptedDevice (holder->deviceManager, {}, 0, 2, 512);
    ASSERT_NE (device, nullptr);

    auto* content = openDialog();
    ASSERT_NE (content, nullptr);

    // The box has no name to go by, so it is recognised by its items: their ids are the buffer
    // sizes themselves, and a box holding both 256 and 1024 is taken to be the one.
    ComboBox* bufferSizes = nullptr;
    for (auto* box : findDescendants<ComboBox> (*content))
        if (box->indexOfItemId (256) >= 0 && box->indexOfItemId (1024) >= 0)
            bufferSizes = box;

    ASSERT_NE (bufferSizes, nullptr);
    EXPECT_EQ (bufferSizes->getSelectedId(), 512);

    // What choosing an entry of the open list does.
    bufferSizes->setSelectedId (256, sendNotificationSync);
    // Asked for anew, since a changed setup may put another device object in the place of the
    // earlier one.
    auto* reopened = getScriptedDevice (holder->deviceManager);
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getCurrentBufferSizeSamples(), 256);
    EXPECT_TRUE (reopened->isPlaying());

    ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (50);
    holder.reset();

    // The device setup is stored as XML text under one key. It is parsed after the holder has
    // gone, so the new size must have outlived the holder.
    auto stored = parseXML (settings.getValue ("audioSetup"));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), ScriptedAudioIODeviceType::typeName);
    EXPECT_EQ (stored->getIntAttribute ("audioDeviceBufferSize"), 256);
}

// Both ways into the dialog that the main window offers.
TEST (SettingsDialogEntryTest, OptionsMenuItemAndNotificationButtonOpenTheDialog)
{
    // Declared before the window so that they are destroyed after it: the window keeps a pointer
    // to the settings and must not outlive them.
    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;
    PropertySet settings;

    // An input in the configuration makes a feedback loop possible, so the
    // muted input shows the notification bar.
    StandaloneFilterWindow window ("SorvenaX", Colours::black, &settings, { PluginInOuts { 1, 2 } });
    window.setVisible (true);
    pumpMessages (100);

    auto* content = dynamic_cast<StandaloneFilterWindow::MainContentComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (content->isNotificationShown());

    struct Entry { const char* name; std::function<void()> open; };
    // Both entries run against the same window, one through the static menu callback and its item
    // number, the other through the bar's button, whose click arrives with the pumped messages.
    for (auto& entry : { Entry { "menu item 1", [&] { StandaloneFilterWindow::menuCallback (1, &window); } },
                         Entry { "Settings... button", [&] { content->getNotificationArea().getSettingsButton().triggerClick(); } } })
    {
        SCOPED_TRACE (entry.name);
        entry.open();
        pumpMessages (100);

        auto* dialog = findSettingsDialog();
        ASSERT_NE (dialog, nullptr);
        auto* settingsComponent = dynamic_cast<SettingsComponent*> (dialog->getContentComponent());
        // The dialog must work on this window's own holder, not on one made for the occasion.
        EXPECT_EQ (&settingsComponent->getHolder(), window.getPluginHolder());

        // Closed before the next round, which would otherwise find this dialog and pass without
        // its own entry having opened one.
        ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages (100);
        EXPECT_EQ (findSettingsDialog(), nullptr);
    }
}

//==============================================================================
// The application's quit request while the dialog is open.
TEST (SettingsDialogQuitTest, QuitRequestClosesTheDialogStoresStateAndEndsShortlyAfter)
{
    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;

    // Counts the requests, the platform's and the application's own retries.
    struct CountingApp : public StandaloneFilterApp
    {
        int quitRequests = 0;
        // Counts and then passes the request on, so the application behaves as usual. Being an
        // override, it also sees the requests that the application makes to itself.
        void systemRequestedQuit() override   { ++quitRequests; StandaloneFilterApp::systemRequestedQuit(); }
    };

    auto app = std::make_unique<CountingApp>();
    app->initialise ({});
    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (window->getPluginHolder()->hasProcessor());

    auto* userSettings = app->getApplicationProperties().getUserSettings();
    ASSERT_NE (userSettings, nullptr);
    // A state left from earlier would satisfy the check after the request, so the key is removed
    // first.
    userSettings->removeValue ("filterState");

    window->getPluginHolder()->showAudioSettingsDialog();
    pumpMessages (50);
    ASSERT_NE (findSettingsDialog(), nullptr);
    ASSERT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    const auto started = Time::getMillisecondCounter();
    app->systemRequestedQuit();
    // Checked before the loop runs again: the state must be stored within the first request, not
    // by the retry.
    EXPECT_TRUE (userSettings->containsKey ("filterState"));
    EXPECT_FALSE (MessageManager::getInstance()->hasStopMessageBeenSent());

    // The dialog goes first; the loop is stopped by the retry. (How long the
    // retry waits is the framework timer's business: its countdown can start
    // from the timer thread's previous turn, so it may fire early.)
    bool stillRunning = true;
    while (stillRunning && Time::getMillisecondCounter() - started < 5000)
    {
        // Runs the loop for 10 ms at a time and returns false once the stop message has been
        // handled. The limit of 5000 ms turns a retry that never comes into a failure instead of a
        // hang.
        stillRunning = MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    EXPECT_FALSE (stillRunning);
    EXPECT_EQ (findSettingsDialog(), nullptr);
    EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // One request is the test's own, so at least one more must have come from the application.
    EXPECT_GE (app->quitRequests, 2);

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
    // The path is copied while the application still exists, because its properties go with it.
    auto settingsFile = app->getApplicationProperties().getUserSettings()->getFile();
    app.reset();

    // Read from the disk once the application is gone, so what counts is the file and not the
    // values in memory. Each stored value is a child element whose "name" attribute holds its key.
    auto xml = parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    bool hasFilterState = false;
    for (auto* value : xml->getChildIterator())
        hasFilterState |= value->getStringAttribute ("name") == "filterState";
    EXPECT_TRUE (hasFilterState);
}

} // namespace
