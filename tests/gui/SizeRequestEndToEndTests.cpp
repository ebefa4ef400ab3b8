// The stand-in synth's own editor asks for a new size (its resize button,
// clicked for real under X): the wrapper editor and the window follow.
#include "wrapper/HostedSynthLoader.h"
#include "wrapper/PluginEditor.h"
#include "wrapper/VSTSizeRequest.h"
#include "support/ScopedClientWrapperType.h"
#include "support/SynthFixture.h"
#include "support/Waiting.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    // Where the synth's editor puts its resize button, from its top-right corner.
    constexpr int resizeButtonFromRight = 57, resizeButtonY = 28;

    bool clickAt (Point<int> screenPosition)
    {
        return SpawnedProcess::run ({ "xdotool", "mousemove", String (screenPosition.x), String (screenPosition.y),
                                   "click", "1" }, {}, 10000).has_value();
    }

    bool requestIs (const AudioPluginInstance& instance, int64 width, int64 height)
    {
        int64 w = 0, h = 0;
        return getRequestedVSTEditorSize (instance, w, h) && w == width && h == height;
    }
}

TEST (SizeRequestEndToEnd, WindowFollowsTheSynthsResizeButtonWithinATimerTick)
{
    ScopedClientWrapperType wrapperType { AudioProcessor::wrapperType_VST };
    ScopedSynthLocation location;

    auto processor = loadHostedSynth();
    ASSERT_NE (processor, nullptr);
    auto& hostedInstance = *processor->getHostedInstance();
    ASSERT_NE (dynamic_cast<AudioPluginInstance*> (&hostedInstance), nullptr);

    DocumentWindow window ("SorvenaX", Colours::black, DocumentWindow::minimiseButton | DocumentWindow::closeButton, true);
    std::unique_ptr<AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    auto* hostedEditor = dynamic_cast<MyPluginAudioProcessorEditor&> (*editor).getHostedEditor();
    ASSERT_NE (hostedEditor, nullptr);
    ASSERT_EQ (editor->getBounds(), Rectangle<int> (0, 0, 700, 500));

    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);

    const auto frameHeight = window.getHeight() - 500;

    // Let the synth open its editor inside ours and settle.
    pumpMessages (2000);

    struct Step { int widthBefore, widthAfter, heightAfter; };

    for (auto step : { Step { 700, 800, 600 }, Step { 800, 700, 500 } })
    {
        SCOPED_TRACE (step.widthAfter);

        const auto button = hostedEditor->localPointToGlobal (Point<int> (step.widthBefore - resizeButtonFromRight,
                                                                           resizeButtonY));
        ASSERT_TRUE (clickAt (button));

        ASSERT_TRUE (pumpUntil ([&] { return requestIs (hostedInstance, step.widthAfter, step.heightAfter); }, 5000));
        const auto requestSeen = Time::getMillisecondCounter();

        // Nothing but the editor's own timer applies it.
        ASSERT_TRUE (pumpUntil ([&] { return editor->getWidth() == step.widthAfter; }, 2500));
        EXPECT_LE (Time::getMillisecondCounter() - requestSeen, 1500u);

        // Still the window's content, inside its frame and below its title bar.
        const auto border = window.getContentComponentBorder();
        EXPECT_EQ (editor->getBounds(), Rectangle<int> (border.getLeft(), border.getTop(), step.widthAfter, step.heightAfter));
        EXPECT_EQ (hostedEditor->getBounds(), Rectangle<int> (0, 0, step.widthAfter, step.heightAfter));
        EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), step.widthAfter);
        EXPECT_EQ (window.getHeight(), step.heightAfter + frameHeight);

        // Applied once: the size stays put on later ticks.
        editor->setSize (step.widthAfter - 50, step.heightAfter - 50);
        pumpMessages (1200);
        EXPECT_EQ (editor->getWidth(), step.widthAfter - 50);
        editor->setSize (step.widthAfter, step.heightAfter);
        pumpMessages (100);
    }

    window.clearContentComponent();
    processor->editorBeingDeleted (editor.get());
    editor.reset();
}
