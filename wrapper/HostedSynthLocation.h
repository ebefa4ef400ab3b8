#pragma once

namespace sorvenax
{

// Where the hosted synth is installed. The application is built with the
// fixed system locations; the test build links locations of its own.
const char* getHostedSynthDirectory();
const char* getHostedSynthFileName();

// The synth's VST 3 bundle, read only when the VST 2 file is not there.
const char* getHostedVst3Directory();
const char* getHostedVst3BundleName();

} // namespace sorvenax
