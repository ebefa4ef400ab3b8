#include "HostedSynthLocation.h"

#include <juce_core/juce_core.h>

namespace sorvenax
{

// The installed locations only: root-owned, so no user-writable path is loaded.
const char* getHostedSynthDirectory()
{
   #if JUCE_MAC
    return "/Library/Audio/Plug-Ins/VST/";
   #else
    return "/usr/lib/vst/";
   #endif
}

const char* getHostedSynthFileName()
{
   #if JUCE_MAC
    return "SorvenaX.vst";
   #else
    return "SorvenaX.so";
   #endif
}

const char* getHostedVst3Directory()
{
   #if JUCE_MAC
    return "/Library/Audio/Plug-Ins/VST3/";
   #else
    return "/usr/lib/vst3/";
   #endif
}

const char* getHostedVst3BundleName()
{
    return "SorvenaX.vst3";
}

} // namespace sorvenax
