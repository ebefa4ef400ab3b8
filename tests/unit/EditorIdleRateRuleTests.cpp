// When the synth's editor gets its idle calls at the full rate.
#include "wrapper/activity/EditorIdleRate.h"

#include <gtest/gtest.h>

using namespace sorvenax;

// The full rate while someone may be at the editor; slow only when the
// pointer is elsewhere, the window is not active, and nothing came for a while.
TEST (EditorIdleRateRule, FullWhilePointerInsideWindowActiveOrRecentActivity)
{
    struct Case { bool pointerInside, windowActive; juce::uint32 msSinceActivity; bool full; };
    const Case cases[] {
        { false, false, 0,                                     true },
        { false, false, EditorIdleRate::quietSpellMs - 1,      true },
        { false, false, EditorIdleRate::quietSpellMs,          false },
        { false, false, 60000,                                 false },
        { true,  false, 60000,                                 true },
        { false, true,  60000,                                 true },
        { true,  true,  60000,                                 true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorIdleRate::wantsFullRate (c.pointerInside, c.windowActive, c.msSinceActivity), c.full)
            << c.pointerInside << " " << c.windowActive << " " << c.msSinceActivity;
}
