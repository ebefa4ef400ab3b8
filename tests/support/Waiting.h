#pragma once

#include <functional>

namespace sorvenax
{

// The one way tests wait. Conditions of this process (a window that resizes,
// a value notification, an async update) need its message loop running while
// they wait; conditions of another process or of the X server do not, and
// are only looked at.

// Lets queued messages (value notifications, async updates, timers) run.
void pumpMessages (int milliseconds = 50);

// Runs the message loop until the condition holds; false if it did not in time.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Looks at the condition every 100 ms until it holds, running no messages;
// false if it did not in time.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs);

} // namespace sorvenax
