// Whether anybody attends to the synth's editor, step by step on a clock of
// the test's own: what is seen at each moment, and what follows from it.
#include "wrapper/activity/EditorAttention.h"

#include <gtest/gtest.h>

#include <vector>

using sorvenax::EditorAttention;

namespace
{
    struct Moment
    {
        uint32_t atMs;
        bool windowActive, pointerOver;
        uint32_t midiCount;
        bool attended;
    };

    constexpr auto hold = EditorAttention::holdMs;
}

TEST (EditorAttention, AttendedWhileSomebodyIsThereAndForAWhileAfter)
{
    const std::vector<std::vector<Moment>> stories {
        // Nobody from the start: attended for the first few seconds only.
        { { 0, false, false, 0, true }, { hold - 1, false, false, 0, true }, { hold, false, false, 0, false } },
        // The window active keeps it attended; the hold counts from when it stopped.
        { { 0, true, false, 0, true }, { 3 * hold, true, false, 0, true },
          { 3 * hold + 1000, false, false, 0, true }, { 4 * hold, false, false, 0, false } },
        // The pointer over it.
        { { 0, false, false, 0, true }, { 2 * hold, false, false, 0, false }, { 2 * hold + 10, false, true, 0, true },
          { 3 * hold + 5, false, false, 0, true }, { 3 * hold + 10, false, false, 0, false } },
        // MIDI that reached the synth since the last look; the same count again is no new MIDI.
        { { 0, false, false, 0, true }, { 2 * hold, false, false, 0, false }, { 2 * hold + 10, false, false, 7, true },
          { 3 * hold + 9, false, false, 7, true }, { 3 * hold + 10, false, false, 7, false },
          { 3 * hold + 20, false, false, 8, true } },
        // The counter wraps round: still new MIDI.
        { { 0, false, false, 0, true }, { 2 * hold, false, false, 0xffffffffu, true }, { 3 * hold + 100, false, false, 0xffffffffu, false },
          { 3 * hold + 200, false, false, 0, true } },
        // The millisecond clock wraps round too.
        { { 0xffffff00u, true, false, 0, true }, { 0xffffff00u + hold - 1, false, false, 0, true },
          { 0xffffff00u + hold, false, false, 0, false } },
    };

    for (size_t story = 0; story < stories.size(); ++story)
    {
        EditorAttention attention (stories[story].front().atMs);

        for (const auto& moment : stories[story])
            EXPECT_EQ (attention.update (moment.windowActive, moment.pointerOver, moment.midiCount, moment.atMs), moment.attended)
                << "story " << story << " at " << moment.atMs << " ms";
    }
}
