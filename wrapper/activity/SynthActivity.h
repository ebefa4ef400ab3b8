#pragma once

#include <atomic>
#include <cstdint>

namespace sorvenax
{

// MIDI that reached the synth, which may change its state without a report
// (a program change it keeps to itself, say). Noted on the audio thread, so
// only a lock-free counter; readers keep the count they saw last and compare.
class SynthActivity
{
public:
    void noteMidi() noexcept                { midi.fetch_add (1, std::memory_order_relaxed); }
    uint32_t getCount() const noexcept      { return midi.load (std::memory_order_relaxed); }

private:
    static_assert (std::atomic<uint32_t>::is_always_lock_free);

    std::atomic<uint32_t> midi { 0 };
};

} // namespace sorvenax
