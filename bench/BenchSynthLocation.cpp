/*
 * Answers the wrapper's question where the synth lies from one string, filled from the environment
 * at first use.
 */
#include "BenchSynthLocation.h"
#include "wrapper/HostedSynthLocation.h"

#include <cstdlib>

namespace
{
    std::string& directory()
    {
        static std::string dir = []
        {
            const char* fromEnvironment = std::getenv ("SORVENAX_BENCH_SYNTH_DIR");
            return std::string (fromEnvironment != nullptr ? fromEnvironment : "/nonexistent-sorvenax-bench-location/");
        }();
        return dir;
    }
}

// Benchmarks never load the installed synth: an unset directory finds nothing.
const char* getHostedSynthDirectory()   { return directory().c_str(); }
const char* getHostedSynthFileName()    { return "SorvenaX.so"; }

// Invalidates pointers getHostedSynthDirectory() returned earlier, so set it before the synth is
// loaded.
void BenchSynthLocation::setDirectory (const std::string& dir)
{
    directory() = dir;
}
