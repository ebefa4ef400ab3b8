/*
 * Supplies the synth locations from four function-local strings that the getters read and the
 * setters replace. The two folders come from the environment at first use, so a variable changed
 * after that has no effect, while a setter call does.
 */
#include "TestSynthLocation.h"
#include "wrapper/HostedSynthLocation.h"

#include <cstdlib>
#include <string>

namespace sorvenax
{

namespace
{
    std::string fromEnvironment (const char* name)
    {
        const char* value = std::getenv (name);
        return std::string (value != nullptr ? value : "/nonexistent-sorvenax-test-location/");
    }

    std::string& directory()
    {
        static std::string dir = fromEnvironment ("SORVENAX_TEST_SYNTH_DIR");
        return dir;
    }

    std::string& fileName()
    {
        static std::string name = "SorvenaX.so";
        return name;
    }

    std::string& vst3Directory()
    {
        static std::string dir = fromEnvironment ("SORVENAX_TEST_VST3_DIR");
        return dir;
    }

    std::string& vst3BundleName()
    {
        static std::string name = "SorvenaX.vst3";
        return name;
    }
}

// Tests never use the installed locations: an unset directory finds nothing.
const char* getHostedSynthDirectory()   { return directory().c_str(); }
const char* getHostedSynthFileName()    { return fileName().c_str(); }
const char* getHostedVst3Directory()    { return vst3Directory().c_str(); }
const char* getHostedVst3BundleName()   { return vst3BundleName().c_str(); }

// Assigning can invalidate pointers the getters returned earlier, so callers must fetch them
// again. Leaving out the name puts the default back.
void TestSynthLocation::set (const std::string& dir, const std::string& name)
{
    directory() = dir;
    fileName() = name;
}

void TestSynthLocation::setVst3 (const std::string& dir, const std::string& name)
{
    vst3Directory() = dir;
    vst3BundleName() = name;
}

} // namespace sorvenax
