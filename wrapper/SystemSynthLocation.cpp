#include "HostedSynthLocation.h"

#include <juce_core/juce_core.h>

namespace sorvenax
{

// The installed location only: root-owned, so no user-writable path is loaded.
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

} // namespace sorvenax
