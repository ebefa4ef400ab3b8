#pragma once

#include <atomic>
#include <cstdint>

namespace sorvenax
{

// What reached the synth that may change its state or its editor without a
// report: MIDI (noted on the audio thread, so only a lock-free counter) and
// input that reached its editor. Readers keep the count they saw last and
// compare.
class SynthActivity
{
public:
    void noteMidi() noexcept            { midi.fetch_add (1, std::memory_order_relaxed); }
    void noteEditorInput() noexcept     { editorInput.fetch_add (1, std::memory_order_relaxed); }

    uint32_t getCount() const noexcept
    {
        return midi.load (std::memory_order_relaxed) + editorInput.load (std::memory_order_relaxed);
    }

private:
    static_assert (std::atomic<uint32_t>::is_always_lock_free);

    std::atomic<uint32_t> midi { 0 }, editorInput { 0 };
};

} // namespace sorvenax
