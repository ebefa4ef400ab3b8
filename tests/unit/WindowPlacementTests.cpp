// Where the main window goes on a given set of displays: arithmetic only, on
// displays the test makes up, so no window and no X server.
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

using namespace sorvenax;

using juce::Rectangle;
using juce::StandaloneFilterWindow;
using namespace WindowUnderTest;

namespace
{
    // Two side-by-side displays, the left one the main one with a menu bar.
    const std::vector<ScopedDisplayLayout::Area> twoDisplays
    {
        { { 0, 0, 1280, 800 },     { 0, 0, 1280, 760 },      true },
        { { 1280, 0, 1920, 1080 }, { 1280, 30, 1920, 1050 }, false }
    };
}

//==============================================================================
struct PlacementCase
{
    const char* name;
    std::vector<ScopedDisplayLayout::Area> displays;
    int width, height;
    // Empty when no position was stored, which selects centring on the main display.
    std::optional<juce::Point<int>> stored;
    // Just the top-left corner, because the size is expected back as it was given, even where it
    // exceeds the user area.
    juce::Point<int> expected;
};

class PlacementArithmetic : public ::testing::TestWithParam<PlacementCase> {};

TEST_P (PlacementArithmetic, LandsInTheUserAreaOfTheBestDisplay)
{
    const auto& c = GetParam();
    // Has to stand before getDisplays() is read below, or the arithmetic would run on the displays
    // of the machine.
    ScopedDisplayLayout layout (c.displays);

    const auto bounds = StandaloneFilterWindow::chooseInitialBounds (c.width, c.height, c.stored,
                                                                     juce::Desktop::getInstance().getDisplays());

    EXPECT_EQ (bounds, Rectangle<int> (c.expected.x, c.expected.y, c.width, c.height)) << c.name;
}

// Worked from the user areas. Centring gives (1280 - 702) / 2 = 289 and (760 - 528) / 2 = 116. The
// furthest left edge is 1280 - 702 = 578 on the first display and 1280 + 1920 - 702 = 2498 on the
// second, where the lowest top is 30 + 1050 - 528 = 552. In the tie, a window 200 wide at 1180 has
// 100 pixels on each display. A window that touches neither display is a tie at nothing, so it
// goes to the last one as well. With the largest integer as x, adding the width in int would
// overflow.
INSTANTIATE_TEST_SUITE_P (Window, PlacementArithmetic, ::testing::Values (
    PlacementCase { "no position: centred on the main display",       twoDisplays, 702, 528, std::nullopt,   { 289, 116 } },
    PlacementCase { "centred on the main one even when it is last",
                    { twoDisplays[1], twoDisplays[0] }, 702, 528, std::nullopt, { 289, 116 } },
    PlacementCase { "inside the first display: kept",                  twoDisplays, 702, 528, juce::Point<int> { 100, 100 },   { 100, 100 } },
    PlacementCase { "past the right edge of its display: moved left",  twoDisplays, 702, 528, juce::Point<int> { 900, 100 },   { 578, 100 } },
    PlacementCase { "the largest integers a damaged file can hold",   twoDisplays, 702, 528, juce::Point<int> { 2147483647, -2147483647 }, { 2498, 30 } },
    PlacementCase { "mostly on the second display: kept there",       twoDisplays, 702, 528, juce::Point<int> { 1500, 200 },  { 1500, 200 } },
    PlacementCase { "below the second display: moved up",             twoDisplays, 702, 528, juce::Point<int> { 1500, 1000 }, { 1500, 552 } },
    PlacementCase { "above the second one's menu bar: moved down",    twoDisplays, 702, 528, juce::Point<int> { 1500, 0 },    { 1500, 30 } },
    PlacementCase { "on a display that is gone: on the last display", twoDisplays, 702, 528, juce::Point<int> { 5000, 5000 }, { 2498, 552 } },
    PlacementCase { "left of every display: on the last display",     twoDisplays, 702, 528, juce::Point<int> { -3000, 100 }, { 1280, 100 } },
    PlacementCase { "wider than the user area: left-aligned",         twoDisplays, 2000, 300, juce::Point<int> { 10, 10 },    { 0, 10 } },
    PlacementCase { "taller than the user area: top-aligned",         twoDisplays, 400, 900, juce::Point<int> { 100, 50 },    { 100, 0 } },
    PlacementCase { "a tie between displays goes to the later one",   twoDisplays, 200, 100, juce::Point<int> { 1180, 100 },  { 1280, 100 } }
), [] (const auto& testInfo) { return testNameFrom (testInfo.param.name); });

// The main display here has a user area that starts at neither zero x nor zero y, so centring that
// forgot the area's origin would show. In the table above the main area starts at 0, 0 and would
// hide it.
TEST (WindowPlacementArithmetic, CentringOnASecondMainDisplay)
{
    auto displays = twoDisplays;
    // The flag moves from one display to the other, so that a single main one remains.
    displays[0].isMain = false;
    displays[1].isMain = true;
    ScopedDisplayLayout layout (displays);

    // Origin plus half the area minus half the window: x is 1280 + 960 - 351 = 1889 and y is 30 +
    // 525 - 264 = 291.
    EXPECT_EQ (StandaloneFilterWindow::chooseInitialBounds (702, 528, std::nullopt, juce::Desktop::getInstance().getDisplays()),
               Rectangle<int> (1280 + 960 - 351, 30 + 525 - 264, 702, 528));
}
