#pragma once

#include <string>

namespace sorvenax
{

// The synth location the test build of the application reads: a directory
// ending in '/' and a file name, by default $SORVENAX_TEST_SYNTH_DIR and
// "SorvenaX.so".
namespace TestSynthLocation
{
    void set (const std::string& directory, const std::string& fileName = "SorvenaX.so");
}

} // namespace sorvenax
