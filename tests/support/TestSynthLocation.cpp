#include "TestSynthLocation.h"
#include "wrapper/HostedSynthLocation.h"

#include <cstdlib>
#include <string>

namespace sorvenax
{

namespace
{
    std::string& directory()
    {
        static std::string dir = []
        {
            const char* fromEnvironment = std::getenv ("SORVENAX_TEST_SYNTH_DIR");
            return std::string (fromEnvironment != nullptr ? fromEnvironment : "/nonexistent-sorvenax-test-location/");
        }();
        return dir;
    }

    std::string& fileName()
    {
        static std::string name = "SorvenaX.so";
        return name;
    }
}

// Tests never use the installed location: an unset directory finds nothing.
const char* getHostedSynthDirectory()   { return directory().c_str(); }
const char* getHostedSynthFileName()    { return fileName().c_str(); }

void TestSynthLocation::set (const std::string& dir, const std::string& name)
{
    directory() = dir;
    fileName() = name;
}

} // namespace sorvenax
