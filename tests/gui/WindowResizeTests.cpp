// Resizing the main window around a resizable editor: the decorator
// constrainer lets the editor decide and keeps the opposite edge in place.
#include "support/WindowUnderTest.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

using namespace sorvenax;

using juce::Rectangle;
using juce::StandaloneFilterWindow;
using namespace WindowUnderTest;

namespace
{
    // The limits build() sets on the editor, not on the window. From its 400 x 300 start, the far
    // drags below ask for sizes beyond them, so those cases end exactly on a limit.
    constexpr int minW = 300, minH = 150, maxW = 600, maxH = 400;

    // The four flags name the dragged edges, in the order setBoundsForComponent takes them. An
    // edge that isn't flagged has to stay where it was, and the expected function is written so
    // that it does.
    struct DragCase
    {
        const char* name;
        bool top, left, bottom, right;
        std::function<Rectangle<int> (Rectangle<int>)> proposed;     // from the window's bounds
        // extraW and extraH are what the window adds around the editor: the border, and the bar's
        // height when it shows. The limits apply to the editor alone, so an expected window size
        // is a limit plus these.
        std::function<Rectangle<int> (Rectangle<int>, int extraW, int extraH)> expected;
    };

    // One drag run with or without the notification bar, which takes height from the window but
    // isn't part of the editor.
    struct ResizeCase
    {
        DragCase drag;
        bool withBar;
    };

    // The order of the members matters. The window comes last and so is destroyed first, while the
    // settings it was given, the alert recorder and the synth location still exist.
    class ResizableWindowTest : public ::testing::Test
    {
    protected:
        ScopedSynthLocation synth;
        ScopedAlertRecorder alerts;
        juce::PropertySet settings;
        std::unique_ptr<StandaloneFilterWindow> window;

        // Called by each test rather than from SetUp(), because the choice of bar differs between
        // them. Until it has run, window is null and the other helpers can't be used.
        void build (bool withBar)
        {
            // The channel layout decides whether the bar appears: the one with inputs brings it
            // up, the application's own doesn't. The assertion on the bar below holds the test to
            // that.
            window = createWithEditorlessProcessor (&settings, withBar ? withInputChannels() : appChannels());
            ASSERT_TRUE (window->isResizable());
            ASSERT_EQ (window->getMainContentComponent()->isNotificationShown(), withBar);

            auto* editor = editorOf (*window);
            editor->setResizeLimits (minW, minH, maxW, maxH);
            // Leaves room on both sides of the limits: 100 to shrink and 200 to grow in width, 150
            // and 100 in height.
            editor->setSize (400, 300);
            window->setTopLeftPosition (200, 150);
        }

        // Asks the window each time, so the sums stay right whether or not the bar is showing.
        int barHeight() const
        {
            return window->getMainContentComponent()->isNotificationShown() ? 30 : 0;
        }

        // The window is exactly the editor plus the decoration and the bar.
        void expectWindowIsEditorPlusDecoration()
        {
            auto* editor = editorOf (*window);
            const auto border = window->getContentComponentBorder();
            EXPECT_EQ (window->getWidth(), editor->getWidth() + border.getLeftAndRight());
            EXPECT_EQ (window->getHeight(), editor->getHeight() + border.getTopAndBottom() + barHeight());
            // The position is relative to the content component, so the editor sits at (0, 30)
            // under the bar and at (0, 0) without it.
            EXPECT_EQ (editor->getPosition(), juce::Point<int> (0, barHeight()));
            EXPECT_GE (editor->getWidth(), minW);
            EXPECT_LE (editor->getWidth(), maxW);
            EXPECT_GE (editor->getHeight(), minH);
            EXPECT_LE (editor->getHeight(), maxH);
        }
    };
}

class WindowDrag : public ResizableWindowTest,
                   public ::testing::WithParamInterface<ResizeCase> {};

// Example, left edge far out without bar: the window starts at x 200 with its right edge at 600 +
// extraW. The drag asks for x -300, an editor 900 wide; the editor takes 600, so the left edge
// ends at 600 + extraW - 600 - extraW = 0.
TEST_P (WindowDrag, GivesWhatTheEditorAcceptsAndKeepsTheOppositeEdge)
{
    const auto& c = GetParam();
    build (c.withBar);

    // Taken before the drag, since the expected bounds are worked out from where the fixed edge
    // was.
    const auto before = window->getBounds();
    const auto border = window->getContentComponentBorder();
    const int extraW = border.getLeftAndRight();
    const int extraH = border.getTopAndBottom() + barHeight();

    // What the window's resizable border does while its edge is dragged.
    window->getConstrainer()->setBoundsForComponent (window.get(), c.drag.proposed (before),
                                                     c.drag.top, c.drag.left, c.drag.bottom, c.drag.right);

    EXPECT_EQ (window->getBounds(), c.drag.expected (before, extraW, extraH)) << c.drag.name << (c.withBar ? " with bar" : "");
    expectWindowIsEditorPlusDecoration();
}

// The suite below picks these by index, so a new case belongs at the end; one put in between would
// shift which drags are run with the bar.
static const DragCase dragCases[] =
{
    { "left edge far out: widest the editor takes, right edge stays", false, true, false, false,
      [] (Rectangle<int> b) { return b.withLeft (b.getX() - 500); },
      [] (Rectangle<int> b, int ew, int) { return b.withLeft (b.getRight() - maxW - ew); } },
    { "left edge far in: narrowest the editor takes, right edge stays", false, true, false, false,
      [] (Rectangle<int> b) { return b.withLeft (b.getRight() - 20); },
      [] (Rectangle<int> b, int ew, int) { return b.withLeft (b.getRight() - minW - ew); } },
    { "left edge within the limits", false, true, false, false,
      [] (Rectangle<int> b) { return b.withLeft (b.getX() - 50); },
      [] (Rectangle<int> b, int, int) { return b.withLeft (b.getX() - 50); } },
    { "top edge far up: bottom stays", true, false, false, false,
      [] (Rectangle<int> b) { return b.withTop (b.getY() - 400); },
      [] (Rectangle<int> b, int, int eh) { return b.withTop (b.getBottom() - maxH - eh); } },
    { "bottom edge far down: top stays", false, false, true, false,
      [] (Rectangle<int> b) { return b.withBottom (b.getBottom() + 400); },
      [] (Rectangle<int> b, int, int eh) { return b.withHeight (maxH + eh); } },
    { "right edge far in: left stays", false, false, false, true,
      [] (Rectangle<int> b) { return b.withRight (b.getX() + 10); },
      [] (Rectangle<int> b, int ew, int) { return b.withWidth (minW + ew); } },
    { "top-left corner out: bottom-right stays", true, true, false, false,
      [] (Rectangle<int> b) { return b.withLeft (b.getX() - 500).withTop (b.getY() - 500); },
      [] (Rectangle<int> b, int ew, int eh) { return b.withLeft (b.getRight() - maxW - ew).withTop (b.getBottom() - maxH - eh); } },
};

// The bar changes only the height, so with it the drags of a top or bottom edge are repeated, plus
// one sideways drag as a check. gtest needs unique names within a suite, and the WithBar suffix
// keeps the repeated drags apart.
INSTANTIATE_TEST_SUITE_P (Window, WindowDrag, ::testing::Values (
    ResizeCase { dragCases[0], false }, ResizeCase { dragCases[1], false }, ResizeCase { dragCases[2], false },
    ResizeCase { dragCases[3], false }, ResizeCase { dragCases[4], false }, ResizeCase { dragCases[5], false },
    ResizeCase { dragCases[6], false },
    ResizeCase { dragCases[0], true },  ResizeCase { dragCases[3], true },  ResizeCase { dragCases[4], true },
    ResizeCase { dragCases[6], true }
), [] (const auto& testInfo) { return testNameFrom (testInfo.param.drag.name) + (testInfo.param.withBar ? "WithBar" : ""); });

TEST_F (ResizableWindowTest, AResizeFromElsewhereIsGivenToTheEditorWhichHasTheLastWord)
{
    build (false);
    const auto border = window->getContentComponentBorder();

    // Beyond both maxima, so the window must fall back to 600 x 400 plus its border instead of
    // leaving a gap around the editor.
    window->setSize (2000, 1500);
    EXPECT_EQ (window->getWidth(), maxW + border.getLeftAndRight());
    EXPECT_EQ (window->getHeight(), maxH + border.getTopAndBottom());
    expectWindowIsEditorPlusDecoration();

    // Within the limits, so the editor must get exactly the 500 x 250 left after the border.
    window->setSize (500 + border.getLeftAndRight(), 250 + border.getTopAndBottom());
    EXPECT_EQ (editorOf (*window)->getBounds(), Rectangle<int> (0, 0, 500, 250));
    expectWindowIsEditorPlusDecoration();
}

// Moves the shared pointer of the display the test process runs on: run it
// alone (--gtest_also_run_disabled_tests), never beside other window tests.
TEST_F (ResizableWindowTest, DraggingTheLeftEdgeWithTheMouseKeepsTheRightEdge)
{
    build (false);
    // Starts far enough right for the drag to x 20 to overshoot: the pointer travels 481 to the
    // left, which asks for an editor 881 wide against a maximum of 600.
    window->setTopLeftPosition (500, 150);
    window->setVisible (true);
    pumpMessages (300);

    // Read only once the window is shown and has handled its messages, as the pointer is aimed
    // with these screen coordinates.
    const auto before = window->getScreenBounds();
    const auto border = window->getContentComponentBorder();
    const auto y = before.getCentreY();

    // The press lands one pixel inside the left edge and at half height, away from the corners, so
    // only that edge is dragged. The first move stays within the limits, the second goes past the
    // maximum; the pauses let the window follow in between.
    ASSERT_TRUE (SpawnedProcess::run ({ "xdotool",
                                     "mousemove", juce::String (before.getX() + 1), juce::String (y), "sleep", "0.2",
                                     "mousedown", "1", "sleep", "0.2",
                                     "mousemove", juce::String (before.getX() - 60), juce::String (y), "sleep", "0.2",
                                     "mousemove", juce::String (20), juce::String (y), "sleep", "0.2",
                                     "mouseup", "1" }).has_value());

    // Let the window see every event the pointer made.
    for (int i = 0; i < 10; ++i)
        pumpMessages (50);

    const auto after = window->getScreenBounds();
    EXPECT_EQ (after.getRight(), before.getRight());
    EXPECT_EQ (after.getWidth(), maxW + border.getLeftAndRight());
    EXPECT_EQ (after.getY(), before.getY());
    EXPECT_EQ (after.getHeight(), before.getHeight());
    expectWindowIsEditorPlusDecoration();
}
