#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace sorvenax
{

// On Linux the platform asks an application to quit with a signal: SIGTERM
// at logout or from the session manager, SIGINT from a terminal, SIGHUP when
// that terminal is closed. Turns them
// into a call on the message thread, so the same orderly quit runs as for
// any other platform quit request. Destroyed once the quit has written
// everything, it leaves them ignored for the rest of the process's life.
// Does nothing on other platforms.
class QuitRequestSignals
{
public:
    explicit QuitRequestSignals (std::function<void()> onQuitRequested);
    ~QuitRequestSignals();

private:
    std::function<void()> onQuitRequested;

    JUCE_DECLARE_NON_COPYABLE (QuitRequestSignals)
};

} // namespace sorvenax
