#pragma once

#include <juce_core/juce_core.h>

#include <thread>

namespace sorvenax
{

// Bounds a wait on the audio thread. A synth stuck inside its processing
// holds the player's lock for good, and the message thread waiting for that
// lock would never return. Unless destroyed within the timeout, it says so in
// one line on stderr and ends the process at once, with exitCodeWhenStuck:
// no destructor runs, since the stuck thread still uses what they would free.
// Whatever must survive has to be on disk before it is made.
class StuckAudioDeadline
{
public:
    StuckAudioDeadline (int timeoutMs, juce::String lineForStderr);
    ~StuckAudioDeadline();

    static constexpr int exitCodeWhenStuck = 1;

private:
    juce::WaitableEvent finished;
    std::thread watcher;

    JUCE_DECLARE_NON_COPYABLE (StuckAudioDeadline)
};

} // namespace sorvenax
