#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace sorvenax
{

// A bare VST 2 plug-in built into the tests and loaded through the framework's
// VST 2 hosting. It keeps the host callback it was given, so a test can send
// host requests exactly as a plug-in would, on any thread. Its editor opens
// no window of its own; it has no parameters, no inputs and two outputs.
namespace MinimalVst2Plugin
{
    std::unique_ptr<juce::AudioPluginInstance> create();

    // Calls the host callback on behalf of the instance's plug-in.
    juce::pointer_sized_int callHost (juce::AudioPluginInstance&, int opcode, int index, juce::pointer_sized_int value);

    // What the host answered to the size-window request (640 x 480) that the
    // plug-in sends while it is being opened, before the host knows it.
    juce::pointer_sized_int answerToRequestDuringCreation (juce::AudioPluginInstance&);

    constexpr int sizeWindowOpcode = 15;
    constexpr short editorWidth = 300, editorHeight = 200;
}

} // namespace sorvenax
