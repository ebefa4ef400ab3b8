// Prints the synth files the application reads, the VST 2 file and then the
// VST 3 bundle, one a line, so that the install check can compare them with
// where `cmake --install` puts the stand-in synth.
#include "wrapper/HostedSynthLocation.h"

#include <cstdio>

using namespace sorvenax;

int main()
{
    std::printf ("%s%s\n%s%s\n", getHostedSynthDirectory(), getHostedSynthFileName(),
                 getHostedVst3Directory(), getHostedVst3BundleName());
    return 0;
}
