#pragma once

#include <string>

namespace sorvenax
{

// Voluntary context switches of this process's threads of that name: the
// times they went to sleep, not the times a loaded machine preempted them.
long long voluntarySwitchesOfThreadsNamed (const std::string& name);

} // namespace sorvenax
