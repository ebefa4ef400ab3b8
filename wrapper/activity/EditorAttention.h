#pragma once

#include <cstdint>

namespace sorvenax
{

// Whether anybody attends to the synth's editor: its window is the active
// one, the pointer is over it, or MIDI or input reached the synth, now or
// within the last few seconds. Nobody attending, the editor may idle
// slowly: its idle calls wake the whole application.
class EditorAttention
{
public:
    static constexpr uint32_t holdMs = 5000;

    explicit EditorAttention (uint32_t nowMs) noexcept : lastAttendedMs (nowMs) {}

    // What is seen now; returns whether the editor counts as attended.
    bool update (bool windowActive, bool pointerOver, uint32_t activityCount, uint32_t nowMs) noexcept
    {
        const bool somethingArrived = activityCount != lastActivityCount;
        lastActivityCount = activityCount;

        if (windowActive || pointerOver || somethingArrived)
            lastAttendedMs = nowMs;

        return nowMs - lastAttendedMs < holdMs;
    }

private:
    uint32_t lastAttendedMs, lastActivityCount = 0;
};

} // namespace sorvenax
