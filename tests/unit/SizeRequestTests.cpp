// Size-window requests (VST 2 opcode 15) from a hosted plug-in: how the host
// records them and how the wrapper editor's timer applies them.
#include "wrapper/PluginEditor.h"
#include "wrapper/PluginProcessor.h"
#include "wrapper/VSTSizeRequest.h"
#include "support/MinimalVst2Plugin.h"
#include "support/ScopedClientWrapperType.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace juce;
using namespace sorvenax;

namespace
{
    using MinimalVst2Plugin::sizeWindowOpcode;

    // The -1 defaults keep a call that writes nothing apart from a recorded size of 0 x 0, and
    // known holds whether the instance keeps a record.
    struct RecordedSize { int64 width = -1, height = -1; bool known = false; };

    RecordedSize recordedSize (const AudioPluginInstance& instance)
    {
        RecordedSize size;
        size.known = getRequestedVSTEditorSize (instance, size.width, size.height);
        return size;
    }

    // The width travels in the opcode's int index and the height in its pointer-sized value, so
    // the height alone can carry more than 32 bits on a 64-bit build. The result is the host's
    // answer to the plug-in.
    pointer_sized_int requestSize (AudioPluginInstance& instance, int width, pointer_sized_int height)
    {
        return MinimalVst2Plugin::callHost (instance, sizeWindowOpcode, width, height);
    }

    // Counts the notifications the editor's size tracking sends its children.
    struct WatchingChild : public Component
    {
        void parentSizeChanged() override   { ++parentSizeChanges; }
        int parentSizeChanges = 0;
    };
}

//==============================================================================
TEST (SizeRequestRecording, StartsAtZeroAndIgnoresRequestsDuringCreation)
{
    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);

    // The plug-in has already asked by the time create() returns. An answer of 0 is a refusal; a
    // request to a finished instance gets 1, as the recording cases below expect.
    EXPECT_EQ (MinimalVst2Plugin::answerToRequestDuringCreation (*instance), 0);

    const auto size = recordedSize (*instance);
    // No request yet is still a known size, 0 x 0. A false result is kept for instances without a
    // record, such as the VST 3 synth in the last test.
    EXPECT_TRUE (size.known);
    EXPECT_EQ (size.width, 0);
    EXPECT_EQ (size.height, 0);
}

// index and value are what the plug-in sends; width and height are what must be read back, in 64
// bits so that a lost or extended sign shows.
struct RecordingCase { const char* name; int index; pointer_sized_int value; int64 width, height; };

class SizeRequestRecordingCase : public ::testing::TestWithParam<RecordingCase> {};

TEST_P (SizeRequestRecordingCase, RecordsWidthAndTheHeightTruncatedTo32Bits)
{
    const auto param = GetParam();
    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (requestSize (*instance, param.index, param.value), 1);

    const auto size = recordedSize (*instance);
    EXPECT_EQ (size.width, param.width);
    EXPECT_EQ (size.height, param.height);
}

// Only the low 32 bits of the height count, read as a signed number: 0x100000258 is 2^32 + 600 and
// gives 600, while 0xffffffff gives -1. Negative and zero sizes are recorded as they come, since
// refusing them is left to the editor's tick. The names become test name suffixes, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Requests, SizeRequestRecordingCase, ::testing::Values (
    RecordingCase { "Plain",              800, 600, 800, 600 },
    RecordingCase { "HeightAbove32Bits",  800, (pointer_sized_int) 0x100000258LL, 800, 600 },
    RecordingCase { "HeightAllOnes32",    800, (pointer_sized_int) 0xffffffffLL, 800, -1 },
    RecordingCase { "NegativeHeight",     800, -5, 800, -5 },
    RecordingCase { "NegativeWidth",      -1, 600, -1, 600 },
    RecordingCase { "Zero",               0, 0, 0, 0 },
    RecordingCase { "Largest",            0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SizeRequestRecording, KeepsOnlyTheLatestRequest)
{
    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);

    requestSize (*instance, 800, 600);
    // The zero height must replace the 600 as well: a request is taken whole, not merged with the
    // one before.
    requestSize (*instance, 640, 0);

    const auto size = recordedSize (*instance);
    EXPECT_EQ (size.width, 640);
    EXPECT_EQ (size.height, 0);
}

TEST (SizeRequestRecording, AcceptsRequestsFromThePluginsOwnThread)
{
    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);

    std::atomic<bool> done { false };
    std::thread pluginThread ([&]
    {
        requestSize (*instance, 810, 610);
        done = true;
    });

    // The framework's standard handling locks the message thread: keep it running.
    pumpUntil ([&] { return done.load(); }, 2000);

    // The join comes after the pumping because it blocks this thread, which is the message thread
    // the request may be waiting for. Once joined, the record can be read without a race.
    pluginThread.join();

    const auto size = recordedSize (*instance);
    EXPECT_EQ (size.width, 810);
    EXPECT_EQ (size.height, 610);
}

//==============================================================================
class EditorSizeTracking : public ::testing::Test
{
protected:
    // The processor takes over the instance, so the tests reach it through getHostedInstance(). No
    // editor is made here, which lets a test send a request before one exists.
    void SetUp() override
    {
        auto instance = MinimalVst2Plugin::create();
        ASSERT_NE (instance, nullptr);
        processor = std::make_unique<WrapperProcessor> (std::move (instance));
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            // The processor has to forget its active editor before that editor is deleted, and the
            // editor has to go before the processor it refers to. The null check covers tests that
            // never open one.
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    void openEditor()
    {
        // createEditorIfNeeded() hands over a raw pointer that the caller must delete, so the
        // fixture owns the editor from here.
        editor.reset (dynamic_cast<MyPluginAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        ASSERT_NE (editor->getHostedEditor(), nullptr);
    }

    void request (int width, int height)     { requestSize (*processor->getHostedInstance(), width, height); }
    Component& hostedEditor()                { return *editor->getHostedEditor(); }

    // Declared first, so the wrapper type is in place before the processor and editor are built
    // and outlives them both.
    ScopedClientWrapperType wrapperType { AudioProcessor::wrapperType_VST };
    std::unique_ptr<WrapperProcessor> processor;
    std::unique_ptr<MyPluginAudioProcessorEditor> editor;
};

TEST_F (EditorSizeTracking, FollowsRequestsOnTheTickAndAppliesEachNewOneOnce)
{
    openEditor();
    const Rectangle<int> initial (0, 0, MinimalVst2Plugin::editorWidth, MinimalVst2Plugin::editorHeight);

    struct Step { const char* what; int width, height; Rectangle<int> editorAfterTick; };

    // The order matters, as each step starts from the bounds the last one left. The four sizes
    // with a zero or negative side must leave 800 x 600 alone, and the final 800 x 600 is applied
    // again because 700 x 500 came between.
    const Step steps[] = {
        { "no request yet",            0,   0, initial },
        { "a new size",              800, 600, { 0, 0, 800, 600 } },
        { "zero width",                0, 600, { 0, 0, 800, 600 } },
        { "negative width",           -1, 600, { 0, 0, 800, 600 } },
        { "zero height",             800,   0, { 0, 0, 800, 600 } },
        { "negative height",         800,  -1, { 0, 0, 800, 600 } },
        { "another size",            700, 500, { 0, 0, 700, 500 } },
        { "back to the earlier one", 800, 600, { 0, 0, 800, 600 } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        const auto before = editor->getBounds();

        // Only the first step, 0 x 0, sends nothing; a step with a single zero side is still sent.
        if (step.width != 0 || step.height != 0)
            request (step.width, step.height);

        // The framework's own reaction finds no active hosted editor to resize.
        EXPECT_EQ (editor->getBounds(), before);
        EXPECT_EQ (hostedEditor().getBounds(), before.withZeroOrigin());

        // The tick is called by hand, so the test needs no waiting and can compare the bounds just
        // before and just after it.
        editor->timerCallback();
        EXPECT_EQ (editor->getBounds(), step.editorAfterTick);
        EXPECT_EQ (hostedEditor().getBounds(), step.editorAfterTick.withZeroOrigin());
    }
}

TEST_F (EditorSizeTracking, DoesNotFightASizeSetByOthersUntilANewRequest)
{
    openEditor();
    request (800, 600);
    editor->timerCallback();
    ASSERT_EQ (editor->getWidth(), 800);

    editor->setSize (500, 400);
    // This repeats the size already applied, so it does not count as new and 500 x 400 survives
    // both ticks. The 820 x 620 below differs from the last applied request and wins again.
    request (800, 600);
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 400);

    request (820, 620);
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 620);
}

TEST_F (EditorSizeTracking, AppliesARequestMadeBeforeTheEditorExistedEvenAtTheSameSize)
{
    request (MinimalVst2Plugin::editorWidth, MinimalVst2Plugin::editorHeight);
    openEditor();

    // The requested size equals the one the editor opens with, so its size can't show whether the
    // request was applied. Moving the hosted editor away does: the tick must bring it back to the
    // origin.
    hostedEditor().setTopLeftPosition (10, 20);
    editor->timerCallback();

    EXPECT_EQ (hostedEditor().getBounds(),
               Rectangle<int> (0, 0, MinimalVst2Plugin::editorWidth, MinimalVst2Plugin::editorHeight));
}

TEST_F (EditorSizeTracking, ResizesEveryChildToOriginAndTellsIt)
{
    openEditor();

    WatchingChild first, second;
    editor->addAndMakeVisible (first);
    editor->addAndMakeVisible (second);
    first.setBounds (20, 30, 10, 10);
    second.setBounds (-5, 7, 1000, 1000);
    // Taken after the children are added and placed, so that only the resize by the tick can raise
    // the count.
    const auto notificationsBefore = first.parentSizeChanges;

    request (800, 600);
    editor->timerCallback();

    // The casts give the list a single element type, without which it could not be deduced.
    for (auto* child : { &hostedEditor(), (Component*) &first, (Component*) &second })
        EXPECT_EQ (child->getBounds(), Rectangle<int> (0, 0, 800, 600));

    EXPECT_GT (first.parentSizeChanges, notificationsBefore);
    EXPECT_GE (second.parentSizeChanges, 1);

    editor->removeChildComponent (&first);
    editor->removeChildComponent (&second);
}

TEST_F (EditorSizeTracking, KeepsThePositionItsParentGivesItWhileResizing)
{
    // Stands in for the window content, which puts the editor below its bar.
    struct ParentWithBar : public Component, private ComponentListener
    {
        explicit ParentWithBar (Component& e) : editorComp (e)
        {
            addAndMakeVisible (editorComp);
            editorComp.addComponentListener (this);
        }

        // The editor outlives this parent, so it must not keep a pointer to a listener that is
        // gone.
        ~ParentWithBar() override   { editorComp.removeComponentListener (this); }

        void componentMovedOrResized (Component& c, bool, bool) override
        {
            // Moving the editor calls this listener again; that second call finds it at (0, 30)
            // and does nothing.
            if (c.getPosition() != Point<int> (0, 30))
                c.setTopLeftPosition (0, 30);
        }

        Component& editorComp;
    };

    openEditor();
    ParentWithBar parent (*editor);

    request (800, 600);
    editor->timerCallback();
    EXPECT_EQ (editor->getBounds(), Rectangle<int> (0, 30, 800, 600));

    // Removing the child does not delete it: the fixture still owns the editor and deletes it in
    // TearDown.
    parent.removeChildComponent (editor.get());
}

TEST_F (EditorSizeTracking, TickIsDrivenByAOneSecondTimer)
{
    // The other tests call timerCallback() directly, so this one checks that a running timer, with
    // its interval in milliseconds, stands behind it.
    openEditor();
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 1000);
}

TEST_F (EditorSizeTracking, ANewInstanceStartsWithoutARequest)
{
    // What "Reset to default state" does: a new hosted instance, a new editor.
    request (800, 600);

    auto instance = MinimalVst2Plugin::create();
    ASSERT_NE (instance, nullptr);
    // The request went to the fixture's instance. The new one must not see it, so its editor keeps
    // the initial size after a tick, which holds only if requests are recorded per instance.
    auto fresh = std::make_unique<WrapperProcessor> (std::move (instance));
    std::unique_ptr<AudioProcessorEditor> freshEditor (fresh->createEditorIfNeeded());

    dynamic_cast<MyPluginAudioProcessorEditor&> (*freshEditor).timerCallback();
    EXPECT_EQ (freshEditor->getWidth(), MinimalVst2Plugin::editorWidth);
    EXPECT_EQ (freshEditor->getHeight(), MinimalVst2Plugin::editorHeight);

    fresh->editorBeingDeleted (freshEditor.get());
}

//==============================================================================
TEST (SizeRequestVst3, AVst3SynthRecordsNothingAndKeepsItsInitialSize)
{
    ScopedClientWrapperType wrapperType { AudioProcessor::wrapperType_VST };

    VST3PluginFormat format;
    OwnedArray<PluginDescription> types;
    format.findAllTypesForFile (types, SORVENAX_TEST_VST3_BUNDLE);
    ASSERT_FALSE (types.isEmpty());

    String error;
    auto instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    int64 width = 0, height = 0;
    // Asked before the move below, after which the processor owns the instance and this pointer is
    // null.
    EXPECT_FALSE (getRequestedVSTEditorSize (*instance, width, height));

    WrapperProcessor processor (std::move (instance));
    std::unique_ptr<AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    const auto initial = editor->getBounds();
    EXPECT_EQ (initial, Rectangle<int> (0, 0, 700, 500));

    // With no record to read, the tick must leave the size alone instead of taking the 0 x 0 of an
    // unanswered query for a request.
    dynamic_cast<MyPluginAudioProcessorEditor&> (*editor).timerCallback();
    EXPECT_EQ (editor->getBounds(), initial);

    processor.editorBeingDeleted (editor.get());
}
