#pragma once

#include <atomic>
#include <cstdint>

namespace sorvenax
{

// What reached the synth and may change its state without a report: MIDI (a
// program change it keeps to itself, say), noted on the audio thread, and
// input at its editor (settings kept on the editor's side), noted on the
// message thread. So only a lock-free counter; readers keep the count they
// saw last and compare.
class SynthActivity
{
public:
    void noteMidi() noexcept                { count.fetch_add (1, std::memory_order_relaxed); }
    void noteEditorInput() noexcept         { count.fetch_add (1, std::memory_order_relaxed); }
    uint32_t getCount() const noexcept      { return count.load (std::memory_order_relaxed); }

private:
    static_assert (std::atomic<uint32_t>::is_always_lock_free);

    std::atomic<uint32_t> count { 0 };
};

} // namespace sorvenax
