#pragma once

#include <functional>

namespace sorvenax
{

// When the connection to the X server breaks (the display ends before its
// clients at logout, or the server dies), Xlib calls its I/O error handler
// and then exits the process, and the framework's handler only asks the
// message loop to stop, which never happens. This runs lastWords first
// (which must not use X), then ends the process with code 1 at once: nothing
// of the framework's teardown, which would talk to the dead display, runs.
// A watchdog ends the process if lastWords does not return within a few
// seconds. The handler is the whole process's: a synth's own connection to
// the display, lost on the synth's thread, ends the app the same way, with
// lastWords run once and on the message thread. Call once the display is
// open. Does nothing without X11.
void setDisplayLossHandler (std::function<void()> lastWords);

} // namespace sorvenax
