#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{

// Keeps the library that a hosted plug-in instance came from loaded until the
// process ends, however many instances come and go. The framework's VST 2
// hosting unloads a plug-in's library with its last instance, and with it the
// libraries the plug-in pulled in; a toolkit such as GTK cannot be
// initialised again once reloaded, so "Reset to default state", which deletes
// the instance before it makes the next one, would crash in the new editor.
// Call it while an instance from that library exists.
void keepPluginModuleLoaded (const juce::PluginDescription& description);

} // namespace sorvenax
