// Prints the synth file the application reads, so that the install check can
// compare it with where `cmake --install` puts the stand-in synth.
#include "wrapper/HostedSynthLocation.h"

#include <cstdio>

using namespace sorvenax;

int main()
{
    std::printf ("%s%s", getHostedSynthDirectory(), getHostedSynthFileName());
    return 0;
}
