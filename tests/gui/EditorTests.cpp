// The wrapper editor: embedding the hosted editor and restyling the main
// window while it lives.
#include "wrapper/PluginEditor.h"
#include "wrapper/PluginProcessor.h"
#include "support/QuietProcessor.h"
#include "support/MinimalVst2Plugin.h"
#include "support/ScopedClientWrapperType.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    // A hosted instance that says it has an editor but gives none.
    class EditorlessInstance : public QuietPluginInstance
    {
    public:
        // One stereo output and no input bus is all the wrapper gets to work with.
        EditorlessInstance()
            : QuietPluginInstance (BusesProperties().withOutput ("Output", AudioChannelSet::stereo())) {}

        const String getName() const override      { return "EditorlessInstance"; }
        bool hasEditor() const override            { return true; }
    };

    // The processor must be told before the editor is deleted, or it would keep a dangling active
    // editor. It follows that an EditorPtr has to be gone before its processor is.
    struct EditorDeleter
    {
        void operator() (AudioProcessorEditor* editor) const
        {
            editor->getAudioProcessor()->editorBeingDeleted (editor);
            delete editor;
        }
    };

    using EditorPtr = std::unique_ptr<AudioProcessorEditor, EditorDeleter>;

    // createEditorIfNeeded returns the editor that is already open, if there is one. Calling this
    // twice without closing the first would give two owners of one editor and delete it twice.
    EditorPtr openEditor (WrapperProcessor& processor)   { return EditorPtr (processor.createEditorIfNeeded()); }

    std::unique_ptr<WrapperProcessor> wrapMinimalPlugin()
    {
        // A plugin that could not be created gives null, which SetUp turns into a test failure
        // before any test uses it.
        auto instance = MinimalVst2Plugin::create();
        return instance != nullptr ? std::make_unique<WrapperProcessor> (std::move (instance)) : nullptr;
    }

    std::unique_ptr<DocumentWindow> makeMainWindow (const String& title = "SorvenaX")
    {
        auto window = std::make_unique<DocumentWindow> (title, Colours::black,
                                                        DocumentWindow::minimiseButton | DocumentWindow::closeButton, true);
        // The shadow is switched off and the title is not empty, so that the window starts out
        // different from a restyled one and each change can be seen.
        window->setDropShadowEnabled (false);
        window->setBounds (50, 50, 400, 300);
        return window;
    }

    bool wearsOurLook (const DocumentWindow& window)
    {
        return dynamic_cast<const OtherLookAndFeel*> (&window.getLookAndFeel()) != nullptr;
    }

    bool hasOurButtons (DocumentWindow& window)
    {
        return dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (window.getCloseButton()) != nullptr
            && dynamic_cast<myLookAndFeel_V4_DocumentWindowButton*> (window.getMinimiseButton()) != nullptr;
    }

    // All the marks of the styling must be present together. A test that expects an untouched
    // window checks them one by one instead, since a single missing mark makes this false.
    bool isRestyled (DocumentWindow& window)
    {
        return window.isDropShadowEnabled()
            && window.isColourSpecified (DocumentWindow::textColourId)
            && window.findColour (DocumentWindow::textColourId) == Colour (0xff808080)
            && window.getName().isEmpty()
            && wearsOurLook (window)
            && hasOurButtons (window);
    }
}

class WrapperEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether the editor styles a window depends on how many top-level windows exist, so one
        // left over from an earlier test would change the results.
        ASSERT_EQ (TopLevelWindow::getNumTopLevelWindows(), 0);
        processor = wrapMinimalPlugin();
        ASSERT_NE (processor, nullptr);
    }

    // Declared before processor, so the client type is set before any processor or editor exists
    // and is restored only after the processor has been destroyed.
    ScopedClientWrapperType wrapperType { AudioProcessor::wrapperType_VST };
    std::unique_ptr<WrapperProcessor> processor;
};

TEST_F (WrapperEditorTest, EmbedsANewHostedEditorAndTakesItsSize)
{
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    // A cast to a reference throws when the type is wrong, so a different editor class fails the
    // test here.
    auto& wrapperEditor = dynamic_cast<MyPluginAudioProcessorEditor&> (*editor);
    auto* hosted = wrapperEditor.getHostedEditor();
    ASSERT_NE (hosted, nullptr);

    EXPECT_EQ (processor->getActiveEditor(), editor.get());
    // Only the wrapper's editor is registered as active with its processor. The hosted one is
    // embedded without being registered with the hosted instance.
    EXPECT_EQ (processor->getHostedInstance()->getActiveEditor(), nullptr);

    ASSERT_EQ (editor->getNumChildComponents(), 1);
    EXPECT_EQ (editor->getChildComponent (0), hosted);
    EXPECT_TRUE (hosted->isVisible());
    EXPECT_EQ (hosted->getBounds(), Rectangle<int> (0, 0, MinimalVst2Plugin::editorWidth, MinimalVst2Plugin::editorHeight));
    EXPECT_EQ (editor->getWidth(), MinimalVst2Plugin::editorWidth);
    EXPECT_EQ (editor->getHeight(), MinimalVst2Plugin::editorHeight);

    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (editor->isOpaque());
}

TEST_F (WrapperEditorTest, RestylesTheOnlyWindowAndWithdrawsItsLookWhenDeleted)
{
    auto window = makeMainWindow();
    ASSERT_FALSE (hasOurButtons (*window));

    for (int round = 0; round < 2; ++round)   // the second round is what a reset does
    {
        SCOPED_TRACE (round);
        // The first round leaves the title empty. Setting it again makes the check in isRestyled
        // prove that this round cleared it too.
        window->setName ("SorvenaX");

        auto editor = openEditor (*processor);
        // The window does not own the editor, which stays with the EditorPtr. The second argument
        // makes the window take the editor's size.
        window->setContentNonOwned (editor.get(), true);
        EXPECT_TRUE (isRestyled (*window));

        // The content is taken out of the window before its owner deletes it, so the window never
        // refers to a deleted editor.
        window->clearContentComponent();
        editor.reset();

        EXPECT_FALSE (wearsOurLook (*window));
        // With no look of its own, a window reports the default one. The close button must still
        // exist, because withdrawing the look means building ordinary buttons again and not just
        // removing ours.
        EXPECT_EQ (&window->getLookAndFeel(), &LookAndFeel::getDefaultLookAndFeel());
        EXPECT_NE (window->getCloseButton(), nullptr);
        EXPECT_FALSE (hasOurButtons (*window));

        // What construction set besides the look stays.
        EXPECT_TRUE (window->isDropShadowEnabled());
        EXPECT_EQ (window->findColour (DocumentWindow::textColourId), Colour (0xff808080));
        EXPECT_TRUE (window->getName().isEmpty());
    }
}

TEST_F (WrapperEditorTest, LeavesWindowsAloneWhenAnotherTopLevelWindowIsOpen)
{
    // Both windows exist before the editor is opened, so neither is the only one and neither may
    // be chosen for styling.
    auto mainWindow = makeMainWindow();
    auto otherWindow = makeMainWindow ("Other");

    auto editor = openEditor (*processor);

    for (auto* window : { mainWindow.get(), otherWindow.get() })
    {
        EXPECT_FALSE (window->isDropShadowEnabled());
        EXPECT_FALSE (window->isColourSpecified (DocumentWindow::textColourId));
        EXPECT_FALSE (wearsOurLook (*window));
        EXPECT_FALSE (window->getName().isEmpty());
    }

    // Still embeds the hosted editor.
    EXPECT_EQ (editor->getNumChildComponents(), 1);
}

TEST_F (WrapperEditorTest, WithdrawsTheLookEvenWhenASecondWindowOpenedMeanwhile)
{
    auto mainWindow = makeMainWindow();
    auto editor = openEditor (*processor);
    ASSERT_TRUE (isRestyled (*mainWindow));

    // The second window opens after the styling. A count of windows made at deletion would now
    // find two, so withdrawing the look must not depend on there being just one.
    auto otherWindow = makeMainWindow ("Other");
    editor.reset();

    EXPECT_FALSE (wearsOurLook (*mainWindow));
    EXPECT_FALSE (hasOurButtons (*mainWindow));
}

TEST_F (WrapperEditorTest, ResetsTheDefaultLookWhenDeleted)
{
    LookAndFeel_V3 someDefault;
    // The default look is shared by the whole process, so the expectation below sees whether
    // deleting the editor replaced it.
    LookAndFeel::setDefaultLookAndFeel (&someDefault);

    auto mainWindow = makeMainWindow();
    // The temporary EditorPtr opens the editor and deletes it within this one statement, so
    // nothing else happens in between.
    openEditor (*processor).reset();

    EXPECT_NE (&LookAndFeel::getDefaultLookAndFeel(), &someDefault);
    // someDefault is a local object, so it must not remain the default after this test, even when
    // the expectation above has failed.
    LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (WrapperEditorTest, DeletesWithoutAnyWindow)
{
    // With no top-level window there is nothing to style or to restore, and both construction and
    // deletion have to cope with that.
    auto editor = openEditor (*processor);
    EXPECT_EQ (editor->getNumChildComponents(), 1);
    editor.reset();
    SUCCEED();
}

TEST_F (WrapperEditorTest, DoesNotStyleAnythingUnlessRunningAsTheVstClientType)
{
    // This overrides the fixture's VST type for the length of the test; the fixture's own setting
    // is back when it goes out of scope.
    ScopedClientWrapperType standalone { AudioProcessor::wrapperType_Standalone };
    // Declared before the window so that it outlives it: a look must not be destroyed while a
    // component still uses it.
    LookAndFeel_V4 windowsOwnLook;

    auto window = makeMainWindow();
    window->setLookAndFeel (&windowsOwnLook);

    auto editor = openEditor (*processor);
    EXPECT_FALSE (window->isDropShadowEnabled());
    EXPECT_EQ (window->getName(), "SorvenaX");
    EXPECT_EQ (&window->getLookAndFeel(), &windowsOwnLook);

    editor.reset();
    // Deleting the editor must not clear a look that it did not set, so the window's own one has
    // to survive this step as well.
    EXPECT_EQ (&window->getLookAndFeel(), &windowsOwnLook);
    window->setLookAndFeel (nullptr);
}

TEST (WrapperEditorWithoutHostedEditor, KeepsADefaultSizeAndNoChild)
{
    ScopedClientWrapperType wrapperType { AudioProcessor::wrapperType_VST };
    WrapperProcessor processor (std::make_unique<EditorlessInstance>());

    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    auto& wrapperEditor = dynamic_cast<MyPluginAudioProcessorEditor&> (*editor);
    EXPECT_EQ (wrapperEditor.getHostedEditor(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 0);
    // With no hosted editor to take a size from, the wrapper stays at its own 400 by 300.
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 300);

    // The timer callback is called directly, so no messages need pumping. With a null hosted
    // editor it must neither crash nor change the size.
    wrapperEditor.timerCallback();
    EXPECT_EQ (editor->getBounds(), Rectangle<int> (0, 0, 400, 300));
}
