/*
 * Runs a thread that waits for the destructor's signal or the timeout, whichever comes first.
 */
#include "StuckAudioDeadline.h"

#include <cstdio>
#include <cstdlib>

namespace sorvenax
{

StuckAudioDeadline::StuckAudioDeadline (int timeoutMs, juce::String lineForStderr)
{
    watcher = std::thread ([this, timeoutMs, line = std::move (lineForStderr)]
    {
        if (finished.wait (timeoutMs))
            return;

        std::fprintf (stderr, "%s\n", line.toRawUTF8());
        std::fflush (stderr);
        std::_Exit (exitCodeWhenStuck);
    });
}

StuckAudioDeadline::~StuckAudioDeadline()
{
    // Signalled before the join, which would otherwise last until the timeout ends the process.
    finished.signal();
    watcher.join();
}

} // namespace sorvenax
