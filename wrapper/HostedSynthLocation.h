#pragma once

namespace sorvenax
{

// Where the hosted synth is installed. The application is built with the
// fixed system location; the test build links a location of its own.
const char* getHostedSynthDirectory();
const char* getHostedSynthFileName();

} // namespace sorvenax
