#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvenax
{
    // The last size-window request (width, height) that a hosted VST 2 plug-in
    // sent, recorded by our patch of the framework's VST 2 hosting as one
    // value, so both come from the same request; both 0 until the first
    // request. Returns false when the instance is not VST 2.
    bool getRequestedVSTEditorSize (const juce::AudioPluginInstance& instance, juce::int64& width, juce::int64& height);
}
