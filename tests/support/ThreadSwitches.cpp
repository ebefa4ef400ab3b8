/*
 * Walks the entries of /proc/self/task, picks threads by their comm name and adds up a counter
 * from their status files; a folder that cannot be opened gives 0.
 */
#include "ThreadSwitches.h"

#include <dirent.h>
#include <fstream>

namespace sorvenax
{

long long voluntarySwitchesOfThreadsNamed (const std::string& name)
{
    long long total = 0;

    if (auto* folder = ::opendir ("/proc/self/task"))
    {
        while (auto* entry = ::readdir (folder))
        {
            const std::string task = std::string ("/proc/self/task/") + entry->d_name;
            std::string comm;
            std::getline (std::ifstream (task + "/comm"), comm);

            if (comm != name)
                continue;

            std::ifstream status (task + "/status");

            // The match is tied to the line's start, which keeps out nonvoluntary_ctxt_switches.
            for (std::string line; std::getline (status, line);)
                if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                    total += std::stoll (line.substr (line.find (':') + 1));
        }

        ::closedir (folder);
    }

    return total;
}

} // namespace sorvenax
