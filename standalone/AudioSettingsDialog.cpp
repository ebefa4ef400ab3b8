#include "StandalonePluginHolder.h"

namespace juce
{

void StandalonePluginHolder::showAudioSettingsDialog()
{
    // Filled in with the settings dialog.
}

} // namespace juce
