#pragma once

#include <string>

namespace sorvenax
{

// The synth locations the test build of the application reads: a directory
// ending in '/' and a file name, by default $SORVENAX_TEST_SYNTH_DIR and
// "SorvenaX.so" for the VST 2 file, $SORVENAX_TEST_VST3_DIR and
// "SorvenaX.vst3" for the VST 3 bundle.
namespace TestSynthLocation
{
    void set (const std::string& directory, const std::string& fileName = "SorvenaX.so");
    void setVst3 (const std::string& directory, const std::string& bundleName = "SorvenaX.vst3");
}

} // namespace sorvenax
