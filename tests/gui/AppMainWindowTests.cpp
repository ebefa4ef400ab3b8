// The main window as the application object builds it in this process: its
// restyling, before and after "Reset to default state", and a quit request
// that arrives while the options menu is open.
#include "standalone/MainContentComponent.h"
#include "standalone/StandaloneFilterApp.h"
#include "support/ScopedClientWrapperType.h"
#include "wrapper/OtherLookAndFeel.h"
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    // Colour compares all four ARGB bytes, so the pixel checks below demand these exact opaque
    // values with no tolerance.
    const Colour nearBlack { 0xff101010 }, titleGrey { 0xff808080 };

    // The shape is anti-aliased: some of it is a light grey, none of it coloured.
    bool hasLightGreyShape (const Image& image)
    {
        // One coloured pixel fails the image at once. Otherwise a single pixel of 0x80 or more is
        // enough: the near-black background at 0x10 does not count, and a pixel fully covered by
        // the 0x80 title grey just does.
        bool light = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel.getRed() != pixel.getGreen() || pixel.getGreen() != pixel.getBlue())
                    return false;

                light |= pixel.getRed() >= 0x80;
            }

        return light;
    }

    ::testing::AssertionResult isRestyled (StandaloneFilterWindow& window)
    {
        // The checks stop at the first mismatch and put what was found into the message, so one
        // failure describes one property of the window.
        if (dynamic_cast<OtherLookAndFeel*> (&window.getLookAndFeel()) == nullptr)
            return ::testing::AssertionFailure() << "the window does not wear our look";

        // findColour falls back to the look-and-feel when the window has no colour of its own, so
        // isColourSpecified is needed to prove that it was set on the window itself.
        if (! window.isColourSpecified (DocumentWindow::textColourId) || window.findColour (DocumentWindow::textColourId) != titleGrey)
            return ::testing::AssertionFailure() << "title colour " << window.findColour (DocumentWindow::textColourId).toString();

        if (window.getName().isNotEmpty() || ! window.isDropShadowEnabled())
            return ::testing::AssertionFailure() << "title \"" << window.getName() << "\" or no drop shadow";

        for (auto* button : { window.getCloseButton(), window.getMinimiseButton() })
        {
            if (dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (button) == nullptr)
                return ::testing::AssertionFailure() << "a title-bar button is not ours";

            const auto shot = button->createComponentSnapshot (button->getLocalBounds());

            if (shot.getPixelAt (0, 0) != nearBlack || ! hasLightGreyShape (shot))
                return ::testing::AssertionFailure() << "a title-bar button is not grey on near-black: corner "
                                                     << shot.getPixelAt (0, 0).toString() << ", centre " << shot.getPixelAt (shot.getWidth() / 2, shot.getHeight() / 2).toString()
                                                     << " size " << shot.getWidth() << "x" << shot.getHeight();
        }

        // The title bar as drawn, between the "Options" button and the window buttons.
        const auto titleBar = window.getTitleBarArea();
        // The snapshot's origin is the title bar's corner, not the window's, which is why
        // titleBar.getX() is subtracted from both limits. The 4 pixels keep the samples clear of
        // the button edges.
        const auto shot = window.createComponentSnapshot (titleBar);
        const auto from = window.getOptionsButton().getRight() + 4 - titleBar.getX();
        const auto to = window.getMinimiseButton()->getX() - 4 - titleBar.getX();

        // Without this minimum the loops below could run over nothing and report success. A gap of
        // 20 pixels gives at least three sampled columns, at offsets 0, 7 and 14.
        if (to - from < 20)
            return ::testing::AssertionFailure() << "no empty title bar to look at";

        for (int x = from; x < to; x += 7)
            for (int y = 2; y < titleBar.getHeight() - 2; y += 5)
                if (shot.getPixelAt (x, y) != nearBlack)
                    return ::testing::AssertionFailure() << "title bar at " << x << ", " << y << " is " << shot.getPixelAt (x, y).toString();

        return ::testing::AssertionSuccess();
    }

    // Looks through the components on the desktop and returns the first DialogWindow, or null when
    // there is none. A popup menu is not a DialogWindow, so it is not found here.
    DialogWindow* findOpenDialog()
    {
        for (int i = 0; i < Desktop::getInstance().getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<DialogWindow*> (Desktop::getInstance().getComponent (i)))
                return dialog;

        return nullptr;
    }

    // Counts the platform's quit requests and the application's own retries.
    struct CountingApp final : StandaloneFilterApp
    {
        // The override counts and then forwards to the base class, so the real quit handling still
        // runs. A retry that goes through the same virtual method is counted too.
        int quitRequests = 0;
        void systemRequestedQuit() override   { ++quitRequests; StandaloneFilterApp::systemRequestedQuit(); }
    };

    class AppMainWindowTest : public ::testing::Test
    {
    protected:
        // The application object sets the client type for the whole process.
        ScopedClientWrapperType wrapperTypeAfterwards { PluginHostType::jucePlugInClientCurrentWrapperType };
        // Declared before app, so the synth location and the alert recorder are in place before
        // the application starts and are destroyed after it.
        ScopedSynthLocation synth;
        ScopedAlertRecorder alerts;
        std::unique_ptr<CountingApp> app;

        void SetUp() override
        {
            app = std::make_unique<CountingApp>();
            // The application is started by a direct call, not by the framework's main function,
            // so the test pumps messages itself and TearDown has to call shutdown().
            app->initialise ({});
            ASSERT_NE (app->getMainWindow(), nullptr);
            ASSERT_TRUE (app->getMainWindow()->getPluginHolder()->hasProcessor());
            ASSERT_EQ (PluginHostType::jucePlugInClientCurrentWrapperType, AudioProcessor::wrapperType_VST);
            pumpMessages (200);
        }

        void TearDown() override
        {
            // TearDown also runs after a failed assertion, when a menu or dialog may still be
            // open. Cancelling is completed by messages, so they are pumped before shutdown()
            // takes the window away.
            ModalComponentManager::getInstance()->cancelAllModalComponents();
            pumpMessages (50);

            if (app != nullptr)
                app->shutdown();

            app.reset();
        }
    };
}

TEST_F (AppMainWindowTest, IsRestyledAndRestyledAgainByEachReset)
{
    auto* window = app->getMainWindow();
    EXPECT_TRUE (isRestyled (*window));

    // The second round starts from a window that a reset has already rebuilt, so a restyling that
    // works only once would fail here.
    for (int reset = 1; reset <= 2; ++reset)
    {
        SCOPED_TRACE (reset);
        auto* contentBefore = window->getMainContentComponent();
        // The mark goes with the old content. Its absence after the reset proves a new content
        // component even if the address is the same.
        contentBefore->getProperties().set ("before reset", true);

        StandaloneFilterWindow::menuCallback (StandaloneFilterWindow::resetToDefaultsItemId, window);
        pumpMessages (200);

        ASSERT_NE (window->getMainContentComponent(), nullptr);
        ASSERT_FALSE (window->getMainContentComponent()->getProperties().contains ("before reset"));
        EXPECT_TRUE (isRestyled (*window));
    }

    EXPECT_TRUE (alerts.alerts.empty());
}

TEST_F (AppMainWindowTest, QuittingWhileTheOptionsMenuIsOpenRunsNoMenuCommand)
{
    auto* window = app->getMainWindow();
    auto* holder = window->getPluginHolder();
    auto* processorBefore = holder->processor.get();
    window->getMainContentComponent()->getProperties().set ("before quit", true);

    // A menu stays open only while its application is in front.
    window->toFront (true);
    pumpMessages (200);
    // triggerClick only posts the click, so the menu appears while pumpUntil below runs the
    // message loop.
    window->getOptionsButton().triggerClick();

    auto* modalManager = ModalComponentManager::getInstance();
    ASSERT_TRUE (pumpUntil ([&] { return modalManager->getNumModalComponents() > 0; }));
    pumpMessages (100);
    // One modal component and no dialog means that the open one is the menu. The dialog check in
    // the loop below therefore starts from a known state.
    ASSERT_EQ (modalManager->getNumModalComponents(), 1);
    ASSERT_EQ (findOpenDialog(), nullptr);

    app->systemRequestedQuit();

    // Neither command may run: no settings dialog shows up, however briefly,
    // and the content and processor are the ones from before.
    bool dialogSeen = false, stillRunning = true;
    const auto started = Time::getMillisecondCounter();

    // The loop runs in slices of 5 ms so that a dialog which opens and closes again can be seen
    // between them. runDispatchLoopUntil returns false once the quit message has arrived; if it
    // never does, the loop ends after 5 seconds and stillRunning stays true.
    while (stillRunning && Time::getMillisecondCounter() - started < 5000)
    {
        stillRunning = MessageManager::getInstance()->runDispatchLoopUntil (5);
        dialogSeen |= findOpenDialog() != nullptr;
    }

    EXPECT_FALSE (stillRunning);
    EXPECT_FALSE (dialogSeen);
    EXPECT_EQ (modalManager->getNumModalComponents(), 0);
    EXPECT_EQ (app->quitRequests, 2);   // the request, and the retry that found nothing open

    // Ending the message loop does not delete the window; that is left to shutdown() in TearDown.
    // So window and holder can still be read here.
    ASSERT_NE (window->getMainContentComponent(), nullptr);
    EXPECT_TRUE (window->getMainContentComponent()->getProperties().contains ("before quit"));
    EXPECT_EQ (holder->processor.get(), processorBefore);

    // What the quit stored is the same processor's state: no command ran.
    MemoryBlock state;
    // The live processor is serialised again and compared as text with the stored value, so this
    // relies on the state not changing between the quit and this call.
    holder->processor->getStateInformation (state);
    EXPECT_EQ (app->getApplicationProperties().getUserSettings()->getValue ("filterState"), state.toBase64Encoding());
    EXPECT_TRUE (alerts.alerts.empty());
}

TEST_F (AppMainWindowTest, TheWindowReadsTheUsersFileWithTheAllUsersFileBehindIt)
{
    auto* userSettings = app->getApplicationProperties().getUserSettings();
    ASSERT_NE (userSettings, nullptr);
    // The pointers are compared, not the contents: the holder must use the application's own
    // settings object, or the two could hold different values for the same file.
    EXPECT_EQ (app->getMainWindow()->getPluginHolder()->settings, userSettings);
    // File expands the leading ~ to the home directory, so the expected path follows whichever
    // user runs the test.
    EXPECT_EQ (userSettings->getFile().getFullPathName(), File ("~/.SorvenaX/SorvenaX.settings").getFullPathName());

    // Only looked at here: the file there is the system's.
    auto* allUsers = dynamic_cast<PropertiesFile*> (userSettings->getFallbackPropertySet());
    ASSERT_NE (allUsers, nullptr);
    EXPECT_EQ (allUsers->getFile().getFullPathName(), "/var/.SorvenaX/SorvenaX.settings");
}
